#pragma once

#include "desktop/x11display/XDisplay.h"

// Releases our pointer grab and asks the window manager for an interactive move of the window,
// started with button 1 at the pointer's root position (_NET_WM_MOVERESIZE). Returns false when
// the window manager does not support it; the caller then moves the window itself.
bool StartWindowManagerMove(XDisplay* display, XWindowId window, int rootX, int rootY);
