#include "desktop/screen/Monitors.h"

#include "desktop/x11display/XErrorRecorder.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace {

bool Holds(const ScreenRect& m, int x, int y) {
    return x >= m.left && y >= m.top && x < m.left + m.width && y < m.top + m.height;
}

std::optional<MonitorList> RandrMonitors(Display* display, Window root) {
    int eventBase = 0;
    int errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) {
        return std::nullopt;
    }
    // Asked without settling the version first, which would cost a round trip at every start: a
    // server older than 1.5 refuses the request, and the Xinerama heads serve instead.
    int count = 0;
    XRRMonitorInfo* monitors = nullptr;
    {
        const ScopedXErrorRecording refusalExpected(RecordXErrorQuietly);
        monitors = XRRGetMonitors(display, root, True, &count);
    }
    if (monitors == nullptr) {
        return std::nullopt;
    }
    MonitorList list;
    // Servers flag the monitor of the primary output themselves; the output is asked for only
    // when none is flagged and there is a choice to make.
    const bool flagged = std::any_of(monitors, monitors + count,
                                     [](const XRRMonitorInfo& m) { return m.primary != 0; });
    const RROutput primaryOutput =
        !flagged && count > 1 ? XRRGetOutputPrimary(display, root) : RROutput{0};
    std::optional<std::size_t> holdingPrimaryOutput;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = monitors[i];
        if (m.width <= 0 || m.height <= 0) {
            continue;
        }
        if (m.primary && !list.primary) {
            list.primary = list.monitors.size();
        }
        for (int o = 0; o < m.noutput && primaryOutput != 0; ++o) {
            if (m.outputs[o] == primaryOutput && !holdingPrimaryOutput) {
                holdingPrimaryOutput = list.monitors.size();
            }
        }
        list.monitors.push_back({m.x, m.y, m.width, m.height});
    }
    XRRFreeMonitors(monitors);
    if (!list.primary) {
        list.primary = holdingPrimaryOutput;
    }
    if (list.monitors.empty()) {
        return std::nullopt;
    }
    return list;
}

MonitorList XineramaHeads(Display* display) {
    MonitorList list;
    int eventBase = 0;
    int errorBase = 0;
    if (!XineramaQueryExtension(display, &eventBase, &errorBase) || !XineramaIsActive(display)) {
        return list;
    }
    int count = 0;
    XineramaScreenInfo* heads = XineramaQueryScreens(display, &count);
    for (int i = 0; i < count; ++i) {
        const XineramaScreenInfo& m = heads[i];
        if (m.width > 0 && m.height > 0) {
            list.monitors.push_back({m.x_org, m.y_org, m.width, m.height});
        }
    }
    if (heads != nullptr) {
        XFree(heads);
    }
    return list;
}

} // namespace

MonitorList ListMonitors(XDisplay* display, int screen) {
    const ScreenRect bounds{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    if (auto randr = RandrMonitors(display, RootWindow(display, screen))) {
        return ClipMonitors(*randr, bounds);
    }
    // Xinerama speaks of the one screen it joins; with several X screens it is off.
    if (ScreenCount(display) == 1) {
        return ClipMonitors(XineramaHeads(display), bounds);
    }
    return {};
}

MonitorList ClipMonitors(const MonitorList& list, const ScreenRect& screen) {
    MonitorList clipped;
    for (std::size_t i = 0; i < list.monitors.size(); ++i) {
        const ScreenRect& m = list.monitors[i];
        // In 64 bits: a monitor's far edge may overflow an int.
        const long long left = std::max<long long>(m.left, screen.left);
        const long long top = std::max<long long>(m.top, screen.top);
        const long long right =
            std::min<long long>(static_cast<long long>(m.left) + m.width,
                                static_cast<long long>(screen.left) + screen.width);
        const long long bottom =
            std::min<long long>(static_cast<long long>(m.top) + m.height,
                                static_cast<long long>(screen.top) + screen.height);
        if (right <= left || bottom <= top) {
            continue;
        }
        if (list.primary == i) {
            clipped.primary = clipped.monitors.size();
        }
        clipped.monitors.push_back({static_cast<int>(left), static_cast<int>(top),
                                    static_cast<int>(right - left),
                                    static_cast<int>(bottom - top)});
    }
    return clipped;
}

ScreenRect MonitorHolding(const std::vector<ScreenRect>& monitors, const ScreenRect& screen, int x,
                          int y) {
    for (const ScreenRect& m : monitors) {
        if (Holds(m, x, y)) {
            return m;
        }
    }
    return screen;
}

ScreenRect CentringMonitor(const MonitorList& list, const ScreenRect& screen,
                           std::optional<std::pair<int, int>> pointer) {
    if (list.primary && *list.primary < list.monitors.size()) {
        return list.monitors[*list.primary];
    }
    if (pointer) {
        for (const ScreenRect& m : list.monitors) {
            if (Holds(m, pointer->first, pointer->second)) {
                return m;
            }
        }
    }
    if (!list.monitors.empty()) {
        return list.monitors.front();
    }
    return screen;
}
