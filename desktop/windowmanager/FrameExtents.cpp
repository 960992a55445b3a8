#include "desktop/windowmanager/FrameExtents.h"

#include "desktop/windowmanager/WindowManagerMessage.h"
#include "desktop/windowmanager/WindowManagerSupport.h"
#include "desktop/x11display/XErrorRecorder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace {

// No frame is wider than this; larger values are garbage in the property.
constexpr unsigned long kMaxFrameSide = 4096;
constexpr auto kFrameExtentsPollInterval = std::chrono::milliseconds(5);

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

void RequestFrameExtents(Display* display, Window window) {
    SendWindowManagerMessage(display, window, "_NET_REQUEST_FRAME_EXTENTS");
}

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
    // untouched for the event loop; each read is a round trip, so it also sees the answer.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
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
