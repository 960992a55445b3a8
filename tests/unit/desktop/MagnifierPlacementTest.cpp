/*
 * Checks PlaceMagnifier, which places a window of the given size on a monitor for a pointer
 * position. The window must stay inside the monitor, keep its size and stay clear of the square
 * kRadius around the pointer. By default it sits below and to the right, and it turns left or up
 * near an edge. On a monitor smaller than the window, only the square's clearance is required.
 */
#include "desktop/pick/MagnifierPlacement.h"

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 101;
constexpr int kHeight = 121;
constexpr int kRadius = 4;
constexpr int kGap = 12;

// True when r lies wholly within m; touching edges are allowed.
bool Inside(const ScreenRect& r, const ScreenRect& m) {
    return r.left >= m.left && r.top >= m.top && r.left + r.width <= m.left + m.width &&
           r.top + r.height <= m.top + m.height;
}

// The square spans x-kRadius to x+kRadius inclusive, while r's right and bottom edges are
// exclusive.
bool CoversSquare(const ScreenRect& r, int x, int y) {
    return r.left <= x + kRadius && r.left + r.width > x - kRadius && r.top <= y + kRadius &&
           r.top + r.height > y - kRadius;
}

// Every pointer position on monitors of several sizes (one the right of two side by side),
// down to ones that hold the magnifier beside the square on one axis only.
TEST(MagnifierPlacement, InsideTheMonitorAndClearOfTheSquareAtEveryPointerPosition) {
    // The first monitor starts at x 1280, which checks that placement follows the monitor's origin
    // rather than assuming 0.
    const ScreenRect monitors[] = {
        {1280, 0, 640, 480}, {0, 0, 240, 160}, {0, 0, 130, 300}, {0, 0, 300, 140}};
    for (const ScreenRect& m : monitors) {
        for (int y = m.top; y < m.top + m.height; ++y) {
            for (int x = m.left; x < m.left + m.width; ++x) {
                const ScreenRect r = PlaceMagnifier(m, x, y, kWidth, kHeight, kRadius, kGap);
                ASSERT_TRUE(Inside(r, m)) << m.width << "x" << m.height << " at " << x << "," << y;
                ASSERT_FALSE(CoversSquare(r, x, y))
                    << m.width << "x" << m.height << " at " << x << "," << y;
                ASSERT_EQ(r.width, kWidth);
                ASSERT_EQ(r.height, kHeight);
            }
        }
    }
}

TEST(MagnifierPlacement, LowerRightWhenThereIsRoomElseTurnsAwayFromTheEdges) {
    const ScreenRect m{0, 0, 800, 600};
    // reach = 4 + 1 + 12 = 17, the distance from the pointer to the window's near edge. At (100,
    // 100) the window starts at (117, 117).
    const int reach = kRadius + 1 + kGap;
    EXPECT_EQ(PlaceMagnifier(m, 100, 100, kWidth, kHeight, kRadius, kGap),
              (ScreenRect{100 + reach, 100 + reach, kWidth, kHeight}));
    // At x 790 the window turns left: 790 - 17 + 1 - 101 = 673, so its exclusive right edge is
    // 774, 12 short of the square's left column, 786.
    EXPECT_EQ(PlaceMagnifier(m, 790, 100, kWidth, kHeight, kRadius, kGap),
              (ScreenRect{790 - reach + 1 - kWidth, 100 + reach, kWidth, kHeight}));
    EXPECT_EQ(PlaceMagnifier(m, 100, 590, kWidth, kHeight, kRadius, kGap),
              (ScreenRect{100 + reach, 590 - reach + 1 - kHeight, kWidth, kHeight}));
    EXPECT_EQ(PlaceMagnifier(m, 799, 599, kWidth, kHeight, kRadius, kGap),
              (ScreenRect{799 - reach + 1 - kWidth, 599 - reach + 1 - kHeight, kWidth, kHeight}));
}

// 60 by 40 cannot hold the 101 by 121 window, so Inside cannot hold and only clearance is checked.
TEST(MagnifierPlacement, AMonitorTooSmallForItStillLeavesTheSquareClear) {
    const ScreenRect tiny{0, 0, 60, 40};
    for (int y = 0; y < tiny.height; ++y) {
        for (int x = 0; x < tiny.width; ++x) {
            ASSERT_FALSE(
                CoversSquare(PlaceMagnifier(tiny, x, y, kWidth, kHeight, kRadius, kGap), x, y))
                << x << "," << y;
        }
    }
}

} // namespace
