// A clipboard manager for the tests of a copy that outlives its program. It owns
// CLIPBOARD_MANAGER; asked to convert it to SAVE_TARGETS, it reads the requestor's list of
// targets, converts CLIPBOARD to UTF8_STRING inside a MULTIPLE request (as the desktops'
// managers do), and once it has the text takes CLIPBOARD over,
// answers the requestor (success) and from then on serves the text itself. Its window is named
// "test clipboard manager", and it prints "saved TEXT" on standard output.
//   --ignore   never answers a SAVE_TARGETS request (a manager that hangs)
//   --no-take  answers a SAVE_TARGETS request with success at once and takes nothing over (as
//              XWayland's bridge in wlroots does: it copies the text on its own)
//   --flood    never answers a SAVE_TARGETS request, and from then on converts CLIPBOARD as
//              fast as it can, whoever owns it, reading nothing of the answers
// Runs until it is ended; exits 2 on bad arguments or no display.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void Notify(Display* display, Window requestor, Atom selection, Atom target, Atom property,
            Time time) {
    XEvent answer{};
    answer.xselection.type = SelectionNotify;
    answer.xselection.requestor = requestor;
    answer.xselection.selection = selection;
    answer.xselection.target = target;
    answer.xselection.property = property;
    answer.xselection.time = time;
    XSendEvent(display, requestor, False, 0, &answer);
}

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Whether the requestor's list of targets to save (an ATOM property) names UTF8_STRING.
bool AsksForUtf8(Display* display, Window requestor, Atom property, Atom utf8) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (property != None &&
        XGetWindowProperty(display, requestor, property, 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            found = found || atoms[i] == utf8;
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

} // namespace

// Converts CLIPBOARD for ever; the answers are thrown away unread, as they come.
[[noreturn]] void Flood(Display* display, Window window, Atom clipboard, Atom utf8) {
    const Atom into = XInternAtom(display, "TEST_FLOOD", False);
    for (;;) {
        for (int i = 0; i < 256; ++i) {
            XConvertSelection(display, clipboard, utf8, into, window, CurrentTime);
        }
        XSync(display, True);
    }
}

int main(int argc, char** argv) {
    bool ignore = false;
    bool noTake = false;
    bool flood = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ignore") == 0) {
            ignore = true;
        } else if (std::strcmp(argv[i], "--no-take") == 0) {
            noTake = true;
        } else if (std::strcmp(argv[i], "--flood") == 0) {
            flood = true;
        } else {
            std::fprintf(stderr, "clipboard manager: bad arguments\n");
            return 2;
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    const Atom saveTargets = XInternAtom(display, "SAVE_TARGETS", False);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom saved = XInternAtom(display, "TEST_MANAGER_SAVED", False);
    const Atom multiple = XInternAtom(display, "MULTIPLE", False);
    const Atom atomPair = XInternAtom(display, "ATOM_PAIR", False);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XStoreName(display, window, "test clipboard manager");
    XSetSelectionOwner(display, manager, window, CurrentTime);
    XSync(display, False);

    std::string text;
    XSelectionRequestEvent pending{}; // the SAVE_TARGETS request being served
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            if (request.selection == manager && request.target == saveTargets) {
                if (ignore) {
                    continue;
                }
                if (flood) {
                    Flood(display, window, clipboard, utf8);
                }
                if (noTake) {
                    Notify(display, request.requestor, manager, saveTargets, request.property,
                           request.time);
                    XFlush(display);
                    continue;
                }
                if (!AsksForUtf8(display, request.requestor, request.property, utf8)) {
                    Notify(display, request.requestor, manager, saveTargets, None, request.time);
                    continue;
                }
                pending = request;
                // As desktop clipboard managers ask: every target in one MULTIPLE request.
                const Atom pairs[] = {utf8, saved};
                XChangeProperty(display, window, multiple, atomPair, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(pairs), 2);
                XConvertSelection(display, clipboard, multiple, multiple, window, CurrentTime);
                XFlush(display);
                continue;
            }
            const Atom into = request.property != None ? request.property : request.target;
            Atom answered = None;
            if (request.selection == clipboard && request.target == targets) {
                const Atom offered[] = {targets, utf8};
                XChangeProperty(display, request.requestor, into, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offered), 2);
                answered = into;
            } else if (request.selection == clipboard && request.target == utf8) {
                XChangeProperty(display, request.requestor, into, utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
                answered = into;
            }
            Notify(display, request.requestor, request.selection, request.target, answered,
                   request.time);
            XFlush(display);
        } else if (event.type == SelectionNotify && event.xselection.requestor == window &&
                   event.xselection.selection == clipboard && pending.requestor != None) {
            // The owner marks a pair it could not answer with None in place of its property.
            bool got = event.xselection.property == multiple;
            if (got) {
                Atom type = None;
                int format = 0;
                unsigned long count = 0;
                unsigned long after = 0;
                unsigned char* data = nullptr;
                got = XGetWindowProperty(display, window, multiple, 0, 2, True, atomPair, &type,
                                         &format, &count, &after, &data) == Success &&
                      data != nullptr && count == 2 &&
                      reinterpret_cast<const Atom*>(data)[1] == saved;
                if (data != nullptr) {
                    XFree(data);
                }
            }
            if (got) {
                Atom type = None;
                int format = 0;
                unsigned long count = 0;
                unsigned long after = 0;
                unsigned char* data = nullptr;
                if (XGetWindowProperty(display, window, saved, 0, 1 << 16, True, AnyPropertyType,
                                       &type, &format, &count, &after, &data) == Success &&
                    data != nullptr && format == 8) {
                    text.assign(reinterpret_cast<const char*>(data), count);
                }
                if (data != nullptr) {
                    XFree(data);
                }
                XSetSelectionOwner(display, clipboard, window, CurrentTime);
                std::printf("saved %s\n", text.c_str());
                std::fflush(stdout);
            }
            Notify(display, pending.requestor, manager, saveTargets, got ? pending.property : None,
                   pending.time);
            XFlush(display);
            pending = {};
        }
    }
}
