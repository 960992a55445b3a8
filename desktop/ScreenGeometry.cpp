/*
 * Works out screen and monitor rectangles, window frame sizes and the screen DPI for an X display.
 * PrimaryMonitor tries RandR monitors, then the first Xinerama head, then the whole default
 * screen. WindowFrameExtents reads _NET_FRAME_EXTENTS; if the property is absent, it asks the
 * window manager to set it and polls until a deadline. ScreenDpi reads Xft.dpi from the resource
 * string the display holds and falls back to 96.
 */
#include "desktop/ScreenGeometry.h"

#include "desktop/WindowManagerMessage.h"
#include "desktop/WindowManagerSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <optional>
#include <string_view>
#include <thread>

namespace {

// No frame is wider than this; larger values are garbage in the property.
constexpr unsigned long kMaxFrameSide = 4096;
// The time between property reads while waiting; the last sleep is cut short to the time left
// before the deadline.
constexpr auto kFrameExtentsPollInterval = std::chrono::milliseconds(5);
constexpr double kDefaultDpi = 96.0;
// An Xft.dpi above this is rejected and the default is kept.
constexpr double kMaxDpi = 1000.0;

// Gives nothing when the property holds fewer than four values or any of the first four exceeds
// kMaxFrameSide; the sides keep the property's order, which is left, right, top, bottom under
// EWMH.
std::optional<FrameExtents> ReadFrameExtents(Display* display, Window window) {
    const auto items =
        ReadLongProperty(display, window, ExistingAtom(display, "_NET_FRAME_EXTENTS"), XA_CARDINAL);
    if (items.size() < 4 || std::any_of(items.begin(), items.begin() + 4,
                                        [](unsigned long side) { return side > kMaxFrameSide; })) {
        return std::nullopt;
    }
    return FrameExtents{static_cast<int>(items[0]), static_cast<int>(items[1]),
                        static_cast<int>(items[2]), static_cast<int>(items[3])};
}

} // namespace

// The flush sends the request now, so the window manager can answer while the caller polls.
void RequestFrameExtents(Display* display, Window window) {
    SendWindowManagerMessage(display, window, "_NET_REQUEST_FRAME_EXTENTS");
    XFlush(display);
}

// The whole default screen, at origin 0,0, covering every monitor at once.
ScreenRect ScreenBounds(XDisplay* display) {
    const int screen = DefaultScreen(display);
    return {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

namespace {

// Chooses the monitor flagged primary, else the one holding the primary output, else the first; a
// chosen monitor with no area gives nothing, so the caller falls back to Xinerama.
std::optional<ScreenRect> RandrPrimaryMonitor(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase) ||
        !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5)) {
        return std::nullopt;
    }
    const Window root = DefaultRootWindow(display);
    int count = 0;
    // True asks for active monitors only.
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    if (monitors == nullptr) {
        return std::nullopt;
    }
    const XRRMonitorInfo* chosen = nullptr;
    for (int i = 0; i < count && chosen == nullptr; ++i) {
        if (monitors[i].primary) {
            chosen = &monitors[i];
        }
    }
    const RROutput primaryOutput = XRRGetOutputPrimary(display, root);
    // This pass runs only when no monitor is flagged primary and the server names a primary output
    // (0 means none).
    for (int i = 0; i < count && chosen == nullptr && primaryOutput != 0; ++i) {
        for (int o = 0; o < monitors[i].noutput; ++o) {
            if (monitors[i].outputs[o] == primaryOutput) {
                chosen = &monitors[i];
            }
        }
    }
    if (chosen == nullptr && count > 0) {
        chosen = &monitors[0];
    }
    std::optional<ScreenRect> result;
    if (chosen != nullptr && chosen->width > 0 && chosen->height > 0) {
        result = ScreenRect{chosen->x, chosen->y, chosen->width, chosen->height};
    }
    // The result is copied out before the monitor list is freed.
    XRRFreeMonitors(monitors);
    return result;
}

// Xinerama flags no head as primary, so the first head stands in for it.
std::optional<ScreenRect> XineramaFirstHead(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    if (!XineramaQueryExtension(display, &eventBase, &errorBase) || !XineramaIsActive(display)) {
        return std::nullopt;
    }
    int count = 0;
    XineramaScreenInfo* heads = XineramaQueryScreens(display, &count);
    if (heads == nullptr) {
        return std::nullopt;
    }
    std::optional<ScreenRect> result;
    if (count > 0 && heads[0].width > 0 && heads[0].height > 0) {
        result = ScreenRect{heads[0].x_org, heads[0].y_org, heads[0].width, heads[0].height};
    }
    XFree(heads);
    return result;
}

} // namespace

ScreenRect PrimaryMonitor(XDisplay* display) {
    if (const auto monitor = RandrPrimaryMonitor(display)) {
        return *monitor;
    }
    if (const auto head = XineramaFirstHead(display)) {
        return *head;
    }
    return ScreenBounds(display);
}

// A negative timeoutMs counts as 0: after the request the property is read once more, then zeros
// come back.
FrameExtents WindowFrameExtents(XDisplay* display, XWindowId window, int timeoutMs) {
    if (const auto extents = ReadFrameExtents(display, window)) {
        return *extents;
    }
    // Without a window manager that answers the request nobody will set the property.
    if (!WindowManagerSupports(display, "_NET_REQUEST_FRAME_EXTENTS")) {
        return {0, 0, 0, 0};
    }
    RequestFrameExtents(display, window);
    // Polling the property rather than waiting for PropertyNotify leaves the event queue
    // untouched for the toolkit; each read is a round trip, so it also sees the answer.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    // With timeoutMs 12, reads happen at about 0, 5 and 10 ms, then after a 2 ms sleep at 12 ms;
    // zeros follow if the property is still absent.
    for (;;) {
        if (const auto extents = ReadFrameExtents(display, window)) {
            return *extents;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return {0, 0, 0, 0};
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            kFrameExtentsPollInterval, deadline - now));
    }
}

double ScreenDpi(XDisplay* display) {
    // The resources as they were when the display was opened, like every other X client sees them.
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) {
        return kDefaultDpi;
    }
    // Xrm must be initialised before a database is built from the string.
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) {
        return kDefaultDpi;
    }
    double dpi = kDefaultDpi;
    char* type = nullptr;
    XrmValue value{};
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        // from_chars, not strtod: the number is written with a point whatever the locale.
        const std::string_view text(value.addr);
        double parsed = 0.0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The text that from_chars left unparsed.
        const std::string_view rest(end, text.data() + text.size() - end);
        // "96 " is accepted and "120.5" gives 120.5, but "96dpi" or an empty value is rejected.
        const bool wholeNumber = error == std::errc() && rest.find_first_not_of(" \t") == rest.npos;
        if (wholeNumber && std::isfinite(parsed) && parsed > 0.0 && parsed <= kMaxDpi) {
            dpi = parsed;
        }
    }
    // value.addr points into the database, so the parse must finish before it is destroyed.
    XrmDestroyDatabase(database);
    return dpi;
}
