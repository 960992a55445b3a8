#pragma once

#include "desktop/x11display/XDisplay.h"

// Where the pointer is, relative to the root window of its screen and to the window asked about.
// When it is on another screen than that window, sameScreen is false and only the root
// coordinates count.
struct PointerPlace {
    bool sameScreen = false;
    // The X screen the pointer is on, and its position on that screen's root.
    int screen = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
};
PointerPlace QueryPointer(XDisplay* display, XWindowId window);
