/*
 * Takes part in the window manager's close and ping protocols. AdvertiseWindowProtocols lists
 * WM_DELETE_WINDOW and _NET_WM_PING on a window. AnswerPing spots a ping meant for that window and
 * sends it back through the root window, which shows the window manager that the client still
 * answers.
 */
#include "desktop/WindowManagerPing.h"

#include <X11/Xlib.h>

void AdvertiseWindowProtocols(XDisplay* display, XWindowId window) {
    Atom protocols[] = {XInternAtom(display, "WM_DELETE_WINDOW", False),
                        XInternAtom(display, "_NET_WM_PING", False)};
    XSetWMProtocols(display, window, protocols, 2);
}

bool AnswerPing(XDisplay* display, const NativeXEvent& event) {
    // False for any other event, so the caller goes on to handle it.
    if (event.type != ClientMessage || event.xclient.format != 32)
        return false;
    const XClientMessageEvent& ping = event.xclient;
    if (ping.message_type != XInternAtom(display, "WM_PROTOCOLS", False) ||
        static_cast<Atom>(ping.data.l[0]) != XInternAtom(display, "_NET_WM_PING", False))
        return false;
    // data.l[2] names the pinged window; a ping for another window is not ours to answer.
    if (static_cast<Window>(ping.data.l[2]) != ping.window)
        return false;
    // The reply keeps the ping's data, timestamp included, and only its window changes to the
    // root, as EWMH asks.
    XEvent reply = event;
    const Window root = DefaultRootWindow(display);
    reply.xclient.window = root;
    XSendEvent(display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
    XFlush(display);
    return true;
}
