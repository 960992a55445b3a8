#include "desktop/FirstMap.h"

#include "desktop/WindowManagerRequests.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <utility>

namespace {

std::function<void(XWindowId)> beforeNextMap;

} // namespace

// The linker routes every XMapWindow call of the program (the toolkit's included) here
// (--wrap=XMapWindow); the real one is __real_XMapWindow.
extern "C" int __real_XMapWindow(Display* display, Window window);
extern "C" int __wrap_XMapWindow(Display* display, Window window) {
    if (beforeNextMap) {
        const std::function<void(XWindowId)> hook = std::move(beforeNextMap);
        beforeNextMap = nullptr;
        hook(window);
    }
    return __real_XMapWindow(display, window);
}

void SetBeforeNextMap(std::function<void(XWindowId)> hook) {
    beforeNextMap = std::move(hook);
}

void ClearBeforeNextMap() {
    beforeNextMap = nullptr;
}

void PrepareFirstMap(XDisplay* display, XWindowId window, int left, int top, bool decorated,
                     bool maximized) {
    // Not yet managed: the window manager applies the move as asked, before it places the window.
    XMoveWindow(display, window, left, top);
    if (!decorated) {
        return;
    }
    LimitToMoveAndClose(display, window, maximized);
    if (maximized) {
        const Atom states[] = {XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                               XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                        PropModeAppend, reinterpret_cast<const unsigned char*>(states), 2);
    }
}
