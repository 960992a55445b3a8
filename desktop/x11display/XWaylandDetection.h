#pragma once

#include "desktop/x11display/XDisplay.h"

// True when the X server is XWayland, where the root window cannot be read and colours outside
// our windows come through the desktop portal. Asks the server (a few round trips): call once.
bool IsXWaylandServer(XDisplay* display);
