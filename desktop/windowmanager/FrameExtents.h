#pragma once

#include "desktop/x11display/XDisplay.h"

// The frame a window manager puts around a window's client area, in pixels on each side.
struct FrameExtents {
    int left;
    int right;
    int top;
    int bottom;
    bool operator==(const FrameExtents&) const = default;
};

// The window manager's frame around a window (_NET_FRAME_EXTENTS), asked for with
// _NET_REQUEST_FRAME_EXTENTS when not yet set; waits at most timeoutMs; zeros without a frame.
FrameExtents WindowFrameExtents(XDisplay* display, XWindowId window, int timeoutMs);
// Asks the window manager to set _NET_FRAME_EXTENTS on the window (_NET_REQUEST_FRAME_EXTENTS);
// queued, not flushed: it goes with the next round trip or flush. Nobody answers without a window
// manager that supports it.
void RequestFrameExtents(XDisplay* display, XWindowId window);
