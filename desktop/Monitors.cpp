/*
 * Reads the monitor rectangles from Xinerama and finds the one holding a point, falling back to
 * the whole screen.
 */
#include "desktop/Monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>

std::vector<ScreenRect> ListMonitors(XDisplay* display) {
    std::vector<ScreenRect> result;
    int eventBase = 0;
    int errorBase = 0;
    if (!XineramaQueryExtension(display, &eventBase, &errorBase) || !XineramaIsActive(display)) {
        return result;
    }
    int count = 0;
    XineramaScreenInfo* monitors = XineramaQueryScreens(display, &count);
    for (int i = 0; i < count; ++i) {
        const XineramaScreenInfo& m = monitors[i];
        // Rectangles with no area are dropped.
        if (m.width > 0 && m.height > 0) {
            result.push_back({m.x_org, m.y_org, m.width, m.height});
        }
    }
    if (monitors != nullptr) {
        XFree(monitors);
    }
    return result;
}

ScreenRect MonitorHolding(const std::vector<ScreenRect>& monitors, const ScreenRect& screen, int x,
                          int y) {
    for (const ScreenRect& m : monitors) {
        // The bounds are half-open: for a monitor at left 0 with width 1920, x = 1919 is inside
        // and x = 1920 is not.
        if (x >= m.left && y >= m.top && x < m.left + m.width && y < m.top + m.height) {
            return m;
        }
    }
    return screen;
}
