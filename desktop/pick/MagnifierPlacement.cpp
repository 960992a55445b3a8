#include "desktop/pick/MagnifierPlacement.h"

#include <algorithm>

namespace {

bool Inside(const ScreenRect& inner, const ScreenRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top &&
           inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
}

// Slides [start, start + size) into [low, low + span) where it fits; the low edge wins otherwise.
int SlideInto(int start, int size, int low, int span) {
    return std::max(low, std::min(start, low + span - size));
}

} // namespace

ScreenRect PlaceMagnifier(const ScreenRect& monitor, int pointerX, int pointerY, int width,
                          int height, int clearRadius, int gap) {
    const int reach = clearRadius + 1 + gap;
    const int right = pointerX + reach;
    const int left = pointerX - reach + 1 - width;
    const int below = pointerY + reach;
    const int above = pointerY - reach + 1 - height;

    for (const auto& [x, y] : {std::pair{right, below}, std::pair{left, below},
                               std::pair{right, above}, std::pair{left, above}}) {
        const ScreenRect candidate{x, y, width, height};
        if (Inside(candidate, monitor)) {
            return candidate;
        }
    }
    // Clear of the square on one axis only, slid into the monitor on the other.
    const int slidX = SlideInto(right, width, monitor.left, monitor.width);
    const int slidY = SlideInto(below, height, monitor.top, monitor.height);
    for (const ScreenRect& candidate :
         {ScreenRect{right, slidY, width, height}, ScreenRect{left, slidY, width, height},
          ScreenRect{slidX, below, width, height}, ScreenRect{slidX, above, width, height}}) {
        if (Inside(candidate, monitor)) {
            return candidate;
        }
    }
    // A monitor smaller than the magnifier and the square together: keep the pointer's
    // neighbourhood visible, on the side with the most room.
    const int roomRight = monitor.left + monitor.width - right;
    const int roomLeft = left + width - monitor.left;
    return {roomRight >= roomLeft ? right : left, slidY, width, height};
}
