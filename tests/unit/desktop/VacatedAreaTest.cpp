// Where the magnifier was and is no more: the rectangles left must cover exactly the pixels of
// the old place outside the new one, each once.
#include <gtest/gtest.h>

#include "desktop/pick/VacatedArea.h"

namespace {

struct OutsideCase {
    const char* what;
    ScreenRect rect;
    ScreenRect hole;
};

// Every pixel of a 40 by 40 area, which holds all the cases' rectangles, is checked. A pixel in
// the old rectangle and outside the hole must lie in exactly one part; any other pixel must lie in
// none. So parts may not overlap, reach into the hole or leave gaps.
TEST(VacatedAreaTest, PartsOutsideCoverEachPixelOutsideTheHoleOnce) {
    // A hole of zero size holds no pixel, so then the parts must cover the whole rectangle.
    const OutsideCase cases[] = {
        {"moved one pixel right", {10, 10, 8, 6}, {11, 10, 8, 6}},
        {"moved one pixel left and up", {10, 10, 8, 6}, {9, 9, 8, 6}},
        {"inside it", {10, 10, 8, 6}, {12, 11, 3, 2}},
        {"over it whole", {10, 10, 8, 6}, {5, 5, 20, 20}},
        {"apart from it", {10, 10, 8, 6}, {30, 30, 8, 6}},
        {"touching its edge", {10, 10, 8, 6}, {18, 10, 8, 6}},
        {"over a corner", {10, 10, 8, 6}, {15, 14, 8, 6}},
        {"no hole", {10, 10, 8, 6}, {0, 0, 0, 0}},
    };
    for (const OutsideCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto parts = PartsOutside(c.rect, c.hole);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const auto in = [&](const ScreenRect& r) {
                    return x >= r.left && x < r.left + r.width && y >= r.top &&
                           y < r.top + r.height;
                };
                int covered = 0;
                for (const ScreenRect& part : parts) {
                    // Parts with no width or height count as covering nothing, so PartsOutside may
                    // return empty ones.
                    covered += part.width > 0 && part.height > 0 && in(part) ? 1 : 0;
                }
                EXPECT_EQ(covered, in(c.rect) && !in(c.hole) ? 1 : 0) << x << "," << y;
            }
        }
    }
}

} // namespace
