#include "desktop/windowmanager/WindowMove.h"

#include "desktop/windowmanager/WindowManagerMessage.h"
#include "desktop/windowmanager/WindowManagerSupport.h"

#include <X11/Xlib.h>

namespace {

// _NET_WM_MOVERESIZE directions and sources.
constexpr long kMoveDirection = 8;
constexpr long kSourceApplication = 1;

} // namespace

bool StartWindowManagerMove(XDisplay* display, XWindowId window, int rootX, int rootY) {
    // Asked again on every drag: a window manager may come, go or be replaced meanwhile.
    if (!WindowManagerSupports(display, "_NET_WM_MOVERESIZE")) {
        return false;
    }
    // The window manager cannot grab the pointer while our button press holds it.
    XUngrabPointer(display, CurrentTime);

    SendWindowManagerMessage(display, window, "_NET_WM_MOVERESIZE",
                             {rootX, rootY, kMoveDirection, Button1, kSourceApplication});
    XFlush(display);
    return true;
}
