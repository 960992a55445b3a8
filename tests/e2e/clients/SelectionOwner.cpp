// A clipboard owner for the paste tests, behaving well or badly on purpose. It owns CLIPBOARD and
// PRIMARY and serves text of a repeating pattern "0123456789..." of --size bytes:
//   --direct         the whole text in one property (no incremental transfer)
//   --announce=N     an incremental (INCR) transfer announcing N bytes; "exact" announces the
//                    true size, "empty" writes a size property with no value at all
//   --stall          announce an incremental transfer, then never send a chunk
//   --chunk=N        bytes per incremental chunk (default 65536)
//   --delay-ms=N     wait N ms before each incremental chunk: slow, but never silent
//   --silent         never answer a request; print it ("request requestor=W property=P
//                    target=T time=T", decimal) on standard output
// Exits 0 once a transfer was served to its end, 3 when the requestor abandoned it (destroyed its
// window), 2 on bad arguments or no display. Until then it keeps serving, also after losing
// the selection (as the conventions ask of an owner with a transfer under way).

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool requestorGone = false;

int NoteError(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow) {
        requestorGone = true;
    }
    return 0;
}

struct Options {
    std::size_t size = 0;
    bool direct = false;
    bool stall = false;
    unsigned long announce = 0;
    bool announceEmpty = false;
    bool announceExact = true;
    std::size_t chunk = 65536;
    unsigned delayMs = 0;
    bool silent = false;
};

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](const char* prefix) -> std::optional<std::string> {
            const std::size_t n = std::strlen(prefix);
            if (arg.compare(0, n, prefix) == 0) {
                return arg.substr(n);
            }
            return std::nullopt;
        };
        if (auto v = value("--size=")) {
            options.size = std::strtoull(v->c_str(), nullptr, 0);
        } else if (arg == "--direct") {
            options.direct = true;
        } else if (arg == "--stall") {
            options.stall = true;
        } else if (auto v = value("--announce=")) {
            options.announceExact = *v == "exact";
            options.announceEmpty = *v == "empty";
            if (!options.announceExact && !options.announceEmpty) {
                options.announce = std::strtoul(v->c_str(), nullptr, 0);
            }
        } else if (auto v = value("--chunk=")) {
            options.chunk = std::strtoull(v->c_str(), nullptr, 0);
        } else if (auto v = value("--delay-ms=")) {
            options.delayMs = static_cast<unsigned>(std::strtoul(v->c_str(), nullptr, 0));
        } else if (arg == "--silent") {
            options.silent = true;
        } else {
            return false;
        }
    }
    return options.chunk > 0;
}

void Notify(Display* display, const XSelectionRequestEvent& request, Atom property) {
    XEvent answer{};
    answer.xselection.type = SelectionNotify;
    answer.xselection.requestor = request.requestor;
    answer.xselection.selection = request.selection;
    answer.xselection.target = request.target;
    answer.xselection.property = property;
    answer.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, 0, &answer);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr, "selection owner: bad arguments\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 2;
    }
    XSetErrorHandler(NoteError);
    if (options.announceExact) {
        options.announce = options.size;
    }

    std::string text(options.size, '0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>('0' + i % 10);
    }

    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    XSetSelectionOwner(display, XA_PRIMARY, window, CurrentTime);
    XSync(display, False);

    Window requestor = None;
    Atom property = None;
    std::size_t sent = 0;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            const Atom into = request.property != None ? request.property : request.target;
            if (options.silent) {
                std::printf("request requestor=%lu property=%lu target=%lu time=%lu\n",
                            request.requestor, request.property, request.target, request.time);
                std::fflush(stdout);
            } else if (request.target == targets) {
                const Atom offered[] = {targets, utf8};
                XChangeProperty(display, request.requestor, into, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offered), 2);
                Notify(display, request, into);
            } else if (request.target != utf8 && request.target != XA_STRING) {
                Notify(display, request, None);
            } else if (options.direct) {
                XChangeProperty(display, request.requestor, into, utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
                Notify(display, request, into);
                XSync(display, False);
                return 0;
            } else {
                requestor = request.requestor;
                property = into;
                sent = 0;
                XSelectInput(display, requestor, PropertyChangeMask | StructureNotifyMask);
                const long announced = static_cast<long>(options.announce);
                XChangeProperty(display, requestor, property, incr, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&announced),
                                options.announceEmpty ? 0 : 1);
                Notify(display, request, property);
                XSync(display, False);
            }
        } else if (event.type == DestroyNotify && event.xdestroywindow.window == requestor) {
            return 3;
        } else if (event.type == PropertyNotify && event.xproperty.window == requestor &&
                   event.xproperty.atom == property && event.xproperty.state == PropertyDelete &&
                   !options.stall) {
            // The requestor took the last chunk (or the announcement): the next one, and an
            // empty one at the end.
            if (options.delayMs > 0) {
                usleep(options.delayMs * 1000u);
            }
            const std::size_t length = std::min(options.chunk, text.size() - sent);
            XChangeProperty(display, requestor, property, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data() + sent),
                            static_cast<int>(length));
            XSync(display, False);
            if (requestorGone) {
                return 3;
            }
            sent += length;
            if (length == 0) {
                return 0;
            }
        }
        if (requestorGone) {
            return 3;
        }
    }
}
