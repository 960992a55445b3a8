#include "desktop/windowmanager/WindowManagerRequests.h"

#include "desktop/windowmanager/WindowManagerMessage.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

void RequestMaximized(XDisplay* display, XWindowId window, bool maximized) {
    const long vertical =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    const long horizontal =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    // _NET_WM_STATE_ADD or _REMOVE, the two states, and source 1: a normal application.
    SendWindowManagerMessage(display, window, "_NET_WM_STATE",
                             {maximized ? 1 : 0, vertical, horizontal, 1, 0});
}

XWindowId StartFrameProbe(XDisplay* display) {
    XSetWindowAttributes attributes{};
    const Window probe = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0,
                                       CopyFromParent, InputOutput, CopyFromParent, 0, &attributes);
    // The probe asks as one of our decorated windows: fixed in size and offering only moving and
    // closing. A window manager leaves the resize handle off such a frame (openbox: 4 pixels
    // less at the bottom), so a resizable probe would misplace the centred window.
    XSizeHints* size = XAllocSizeHints();
    if (size != nullptr) {
        size->flags = PMinSize | PMaxSize;
        size->min_width = size->max_width = 100;
        size->min_height = size->max_height = 100;
        XSetWMNormalHints(display, probe, size);
        XFree(size);
    }
    LimitToMoveAndClose(display, probe, false);
    // Sent with the next round trip (start-up makes several before it needs the answer), so the
    // window manager answers while the windows are built.
    RequestFrameExtents(display, probe);
    return probe;
}

FrameExtents FinishFrameProbe(XDisplay* display, XWindowId probe, int timeoutMs) {
    const FrameExtents extents = WindowFrameExtents(display, probe, timeoutMs);
    XDestroyWindow(display, probe);
    return extents;
}

void LimitToMoveAndClose(XDisplay* display, XWindowId window, bool allowMaximize) {
    constexpr long kFunctionsAndDecorations = 1 | 2;
    constexpr long kFunctionResize = 2;
    constexpr long kFunctionMove = 4;
    constexpr long kFunctionMaximize = 16;
    constexpr long kFunctionClose = 32;
    constexpr long kDecorBorder = 2;
    constexpr long kDecorTitle = 8;
    constexpr long kDecorMenu = 16;
    constexpr long kDecorMaximize = 64;
    long hints[5] = {
        kFunctionsAndDecorations,
        kFunctionMove | kFunctionClose | (allowMaximize ? kFunctionMaximize | kFunctionResize : 0),
        kDecorBorder | kDecorTitle | kDecorMenu | (allowMaximize ? kDecorMaximize : 0), 0, 0};
    const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, window, atom, atom, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
}

void ActivateWindow(XDisplay* display, XWindowId window, unsigned long userTime) {
    // Source 2: the request comes from a direct user action (a click on "About").
    SendWindowManagerMessage(display, window, "_NET_ACTIVE_WINDOW",
                             {2, static_cast<long>(userTime), 0, 0, 0});
    XRaiseWindow(display, window);
}
