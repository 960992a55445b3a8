/*
 * Prepares a window for its first map: it moves the window, and when the window is decorated it
 * limits the window manager's actions and may ask for it to start maximized.
 */
#include "desktop/windowmanager/FirstMap.h"

#include "desktop/windowmanager/WindowManagerRequests.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

void PrepareFirstMap(XDisplay* display, XWindowId window, int left, int top, bool decorated,
                     bool maximized) {
    // Not yet managed: the window manager applies the move as asked, before it places the window.
    XMoveWindow(display, window, left, top);
    // An undecorated window gets only the move.
    if (!decorated) {
        return;
    }
    LimitToMoveAndClose(display, window, maximized);
    if (maximized) {
        const Atom states[] = {XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                               XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
        // PropModeAppend adds both maximized states after whatever _NET_WM_STATE already lists, so
        // states set before are kept.
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                        PropModeAppend, reinterpret_cast<const unsigned char*>(states), 2);
    }
}
