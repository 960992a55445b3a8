#pragma once

#include "desktop/x11display/XDisplay.h"

// What the window manager reads when it first takes the window on: its place (the client
// area's top-left corner, as the window's gravity keeps it), the functions and decorations it
// offers (decorated windows only) and, when asked, the maximised state.
void PrepareFirstMap(XDisplay* display, XWindowId window, int left, int top, bool decorated,
                     bool maximized);
