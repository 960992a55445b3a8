#pragma once

#include "desktop/screen/ScreenGeometry.h"
#include "desktop/x11display/XDisplay.h"

#include <optional>
#include <vector>

// The monitors of one X screen, each clipped to the screen: a monitor may reach past the root
// (a user-set RandR monitor, a stale layout), and nothing must be placed where nobody sees it.
struct MonitorList {
    std::vector<ScreenRect> monitors;
    // Which of them the desktop calls primary, if any.
    std::optional<std::size_t> primary;
};

// RandR's monitors (1.5), else Xinerama's heads (on a display of one screen), clipped to the
// screen; empty when neither knows any.
MonitorList ListMonitors(XDisplay* display, int screen);

// Start-up asks early, so that the first window's placement waits for no answer: which number
// the server gives RandR's requests, to be answered with the next round trip (the atoms'); then,
// once that round trip is done, the monitors of `screen`, answered with the one after. The first
// ListMonitors on that screen takes that answer (or waits for it) instead of asking.
void AskRandrOpcodeEarly(XDisplay* display);
void AskMonitorsEarly(XDisplay* display, int screen);

// The monitors clipped to the screen; those wholly off it are left out, and `primary` follows
// its monitor (or is dropped with it). Pure.
MonitorList ClipMonitors(const MonitorList& list, const ScreenRect& screen);

// The monitor that holds the point (x, y); the whole screen when none does. Pure.
ScreenRect MonitorHolding(const std::vector<ScreenRect>& monitors, const ScreenRect& screen, int x,
                          int y);

// Where windows are centred: the primary monitor; without one, the monitor that holds the
// pointer (when it is on this screen); else the first; the whole screen without monitors. Pure.
ScreenRect CentringMonitor(const MonitorList& list, const ScreenRect& screen,
                           std::optional<std::pair<int, int>> pointer);
