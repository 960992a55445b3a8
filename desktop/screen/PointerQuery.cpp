/*
 * Asks the server where the pointer is, then finds the screen whose root the reply names. If no
 * root matches, the screen stays 0.
 */
#include "desktop/screen/PointerQuery.h"

#include <X11/Xlib.h>

PointerPlace QueryPointer(XDisplay* display, XWindowId window) {
    PointerPlace place;
    Window pointerRoot = None;
    Window child = None;
    unsigned int buttons = 0;
    place.sameScreen = XQueryPointer(display, window, &pointerRoot, &child, &place.rootX,
                                     &place.rootY, &place.windowX, &place.windowY, &buttons);
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        if (RootWindow(display, screen) == pointerRoot) {
            place.screen = screen;
        }
    }
    return place;
}
