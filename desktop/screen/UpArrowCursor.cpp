#include "desktop/screen/UpArrowCursor.h"

#include <X11/Xlib.h>
#include <X11/cursorfont.h>

void ShowUpArrowCursor(XDisplay* display, XWindowId window) {
    // Created once and kept: the program has one display for its whole life.
    static Cursor upArrow = XCreateFontCursor(display, XC_sb_up_arrow);
    XDefineCursor(display, window, upArrow);
}
