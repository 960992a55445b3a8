// Another client dropping text on a window with no user input at all, as a hostile program
// could: XdndEnter (with a type list to read), XdndPosition and XdndDrop sent to the window, the
// drop served as an incremental (INCR) transfer with an empty size property, and a selection
// answer nobody asked for, pointing at an INCR property written on the target window itself.
//   tincturo_test_drop_sender WINDOW ROOT_X ROOT_Y
// Serves requests for about two seconds, then exits 0; 2 on bad arguments or no display.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <poll.h>

namespace {

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

void SendMessage(Display* display, Window to, Atom type, long l0, long l1, long l2, long l3,
                 long l4) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = to;
    message.xclient.message_type = type;
    message.xclient.format = 32;
    message.xclient.data.l[0] = l0;
    message.xclient.data.l[1] = l1;
    message.xclient.data.l[2] = l2;
    message.xclient.data.l[3] = l3;
    message.xclient.data.l[4] = l4;
    XSendEvent(display, to, False, NoEventMask, &message);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        return 2;
    }
    const Window target = std::strtoul(argv[1], nullptr, 0);
    const long x = std::strtol(argv[2], nullptr, 0);
    const long y = std::strtol(argv[3], nullptr, 0);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const auto atom = [&](const char* name) { return XInternAtom(display, name, False); };
    const Atom utf8 = atom("UTF8_STRING");
    const Atom incr = atom("INCR");
    const Atom selection = atom("XdndSelection");
    const Window source =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, source, CurrentTime);
    const Atom types[] = {utf8, atom("text/plain"), XA_STRING, atom("TEXT")};
    XChangeProperty(display, source, atom("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(types), 4);

    SendMessage(display, target, atom("XdndEnter"), static_cast<long>(source), (5L << 24) | 1,
                static_cast<long>(utf8), 0, 0);
    SendMessage(display, target, atom("XdndPosition"), static_cast<long>(source), 0, (x << 16) | y,
                CurrentTime, static_cast<long>(atom("XdndActionCopy")));
    SendMessage(display, target, atom("XdndDrop"), static_cast<long>(source), 0, CurrentTime, 0, 0);
    // The answer the target would get after asking for the drop, without it asking.
    XChangeProperty(display, target, XA_SECONDARY, incr, 32, PropModeReplace, nullptr, 0);
    XEvent answer{};
    answer.xselection.type = SelectionNotify;
    answer.xselection.requestor = target;
    answer.xselection.selection = selection;
    answer.xselection.target = utf8;
    answer.xselection.property = XA_SECONDARY;
    answer.xselection.time = CurrentTime;
    XSendEvent(display, target, False, NoEventMask, &answer);
    XSync(display, False);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != SelectionRequest) {
                continue;
            }
            // Asked anyway: an incremental transfer whose size property is empty.
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XChangeProperty(display, request.requestor, request.property, incr, 32, PropModeReplace,
                            nullptr, 0);
            XEvent notify{};
            notify.xselection.type = SelectionNotify;
            notify.xselection.requestor = request.requestor;
            notify.xselection.selection = request.selection;
            notify.xselection.target = request.target;
            notify.xselection.property = request.property;
            notify.xselection.time = request.time;
            XSendEvent(display, request.requestor, False, NoEventMask, &notify);
            XFlush(display);
        }
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        poll(&wait, 1, 50);
    }
    XCloseDisplay(display);
    return 0;
}
