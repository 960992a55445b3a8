#pragma once

#include "desktop/x11display/XDisplay.h"

#include <optional>
#include <utility>

struct ScreenRect {
    int left;
    int top;
    int width;
    int height;
    bool operator==(const ScreenRect&) const = default;
};

// The whole default screen.
ScreenRect ScreenBounds(XDisplay* display);
// Where windows are centred, clipped to the screen: RandR's primary monitor, else the monitor that
// holds the primary output; with neither, the monitor that holds the pointer, else the first
// (Xinerama's heads without RandR monitors); the whole screen without monitors.
ScreenRect PrimaryMonitor(XDisplay* display);
// Pixels per inch from the Xft.dpi resource, else 96.
double ScreenDpi(XDisplay* display);

// Where the window's top-left corner is on its root, asked of the server (one round trip); none
// when the window is gone.
std::optional<std::pair<int, int>> WindowPlaceOnRoot(XDisplay* display, XWindowId window);
