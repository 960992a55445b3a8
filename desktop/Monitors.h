#pragma once

#include "desktop/ScreenGeometry.h"
#include "desktop/XDisplay.h"

#include <vector>

// The monitors Xinerama reports; empty when it is off.
std::vector<ScreenRect> ListMonitors(XDisplay* display);

// The monitor that holds the point (x, y); the whole screen when none does. Pure.
ScreenRect MonitorHolding(const std::vector<ScreenRect>& monitors, const ScreenRect& screen, int x,
                          int y);
