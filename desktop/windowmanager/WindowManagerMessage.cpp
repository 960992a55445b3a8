/*
 * Builds a 32-bit ClientMessage about the window and sends it to the root window with the
 * substructure masks, which reaches a window manager that redirects the root's children.
 */
#include "desktop/windowmanager/WindowManagerMessage.h"

#include <X11/Xlib.h>

#include <algorithm>

void SendWindowManagerMessage(XDisplay* display, XWindowId window, const char* messageType,
                              const std::array<long, 5>& data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // False creates the atom when no client has interned it yet.
    event.xclient.message_type = XInternAtom(display, messageType, False);
    event.xclient.format = 32;
    std::copy(data.begin(), data.end(), event.xclient.data.l);
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}
