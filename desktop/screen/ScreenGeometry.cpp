#include "desktop/screen/ScreenGeometry.h"

#include "desktop/screen/Monitors.h"
#include "desktop/screen/PointerQuery.h"
#include "desktop/x11display/XErrorRecorder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <optional>
#include <string_view>
#include <thread>

namespace {

constexpr double kDefaultDpi = 96.0;
constexpr double kMaxDpi = 1000.0;

} // namespace

ScreenRect ScreenBounds(XDisplay* display) {
    const int screen = DefaultScreen(display);
    return {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

ScreenRect PrimaryMonitor(XDisplay* display) {
    const int screen = DefaultScreen(display);
    const MonitorList list = ListMonitors(display, screen);
    std::optional<std::pair<int, int>> pointer;
    // Only needed to choose among several monitors when none is primary: a round trip.
    if (!list.primary && list.monitors.size() > 1) {
        const PointerPlace place = QueryPointer(display, RootWindow(display, screen));
        if (place.sameScreen) {
            pointer = std::pair{place.rootX, place.rootY};
        }
    }
    return CentringMonitor(list, ScreenBounds(display), pointer);
}

double ScreenDpi(XDisplay* display) {
    // The resources as they were when the display was opened, like every other X client sees them.
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) {
        return kDefaultDpi;
    }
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
        const std::string_view rest(end, text.data() + text.size() - end);
        const bool wholeNumber = error == std::errc() && rest.find_first_not_of(" \t") == rest.npos;
        if (wholeNumber && std::isfinite(parsed) && parsed > 0.0 && parsed <= kMaxDpi) {
            dpi = parsed;
        }
    }
    XrmDestroyDatabase(database);
    return dpi;
}

std::optional<std::pair<int, int>> WindowPlaceOnRoot(XDisplay* display, XWindowId window) {
    int x = 0;
    int y = 0;
    Window child = None;
    // The window may be destroyed by now (BadWindow), which must not end us.
    const ScopedXErrorRecording gone(RecordXErrorQuietly);
    if (!XTranslateCoordinates(display, window, RootWindow(display, DefaultScreen(display)), 0, 0,
                               &x, &y, &child)) {
        return std::nullopt;
    }
    return std::pair{x, y};
}
