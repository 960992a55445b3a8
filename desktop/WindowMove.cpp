#include "desktop/WindowMove.h"

#include "desktop/WindowManagerSupport.h"

#include <X11/Xlib.h>

namespace {

// _NET_WM_MOVERESIZE directions and sources.
constexpr long moveDirection = 8;
constexpr long sourceApplication = 1;

} // namespace

bool StartWindowManagerMove(XDisplay* display, XWindowId window, int rootX, int rootY) {
    // Asked again on every drag: a window manager may come, go or be replaced meanwhile.
    if (!WindowManagerSupports(display, "_NET_WM_MOVERESIZE")) {
        return false;
    }
    // The window manager cannot grab the pointer while our button press holds it.
    XUngrabPointer(display, CurrentTime);

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = rootX;
    event.xclient.data.l[1] = rootY;
    event.xclient.data.l[2] = moveDirection;
    event.xclient.data.l[3] = Button1;
    event.xclient.data.l[4] = sourceApplication;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    return true;
}
