#pragma once

#include "desktop/x11display/XDisplay.h"

// Shows the upward arrow over the window: the cursor font's up arrow, which a cursor theme
// replaces with its own when one is installed.
void ShowUpArrowCursor(XDisplay* display, XWindowId window);
