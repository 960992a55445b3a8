#include "desktop/windowmanager/WindowManagerPing.h"

#include "desktop/windowmanager/WindowManagerMessage.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <iterator>

void AdvertiseWindowProtocols(XDisplay* display, XWindowId window) {
    Atom protocols[] = {XInternAtom(display, "WM_DELETE_WINDOW", False),
                        XInternAtom(display, "_NET_WM_PING", False)};
    XSetWMProtocols(display, window, protocols, 2);
}

bool AnswerPing(XDisplay* display, const NativeXEvent& event) {
    if (event.type != ClientMessage || event.xclient.format != 32) {
        return false;
    }
    const XClientMessageEvent& ping = event.xclient;
    if (ping.message_type != XInternAtom(display, "WM_PROTOCOLS", False) ||
        static_cast<Atom>(ping.data.l[0]) != XInternAtom(display, "_NET_WM_PING", False)) {
        return false;
    }
    // data.l[2] names the pinged window; a ping for another window is not ours to answer.
    if (static_cast<Window>(ping.data.l[2]) != ping.window) {
        return false;
    }
    // The answer is the ping itself, sent back about the root window.
    std::array<long, 5> data{};
    std::copy(std::begin(ping.data.l), std::end(ping.data.l), data.begin());
    SendWindowManagerMessage(display, DefaultRootWindow(display), "WM_PROTOCOLS", data);
    XFlush(display);
    return true;
}
