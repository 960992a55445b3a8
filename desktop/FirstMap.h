#pragma once

#include "desktop/XDisplay.h"

#include <functional>

// The toolkit creates a top-level window and maps it in one call, so the window manager would
// see it before the program could say where it goes and in which state. The program is linked
// so that every map request passes through here: a hook set for the next map runs with the
// window's id right before the request leaves, and is then cleared.
void SetBeforeNextMap(std::function<void(XWindowId)> hook);
void ClearBeforeNextMap();

// What the window manager reads when it first takes the window on: its place (the client
// area's top-left corner, as the window's gravity keeps it), the functions and decorations it
// offers (decorated windows only) and, when asked, the maximised state.
void PrepareFirstMap(XDisplay* display, XWindowId window, int left, int top, bool decorated,
                     bool maximized);
