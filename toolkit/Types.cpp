/*
 * Intersect returns the overlap of two rectangles; when they do not overlap, it collapses to zero
 * size at the clamped top-left corner.
 */
#include "toolkit/Types.h"

#include <algorithm>

TRect TRect::Intersect(const TRect& o) const {
    const int left = std::max(Left, o.Left);
    const int top = std::max(Top, o.Top);
    const int right = std::min(Right(), o.Right());
    const int bottom = std::min(Bottom(), o.Bottom());
    if (right <= left || bottom <= top) {
        return {left, top, 0, 0};
    }
    return {left, top, right - left, bottom - top};
}
