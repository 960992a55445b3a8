/*
 * Checks how the monitor list is prepared and then used to place windows. ClipMonitors cuts each
 * monitor rectangle to the screen, drops any that keep no area, and keeps the primary's index on
 * the same monitor. CentringMonitor then picks the rectangle a window is centred on. Each test
 * walks a table of labelled cases, and SCOPED_TRACE names the one that fails.
 */
#include "desktop/screen/Monitors.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

// Lets gtest print a rect in failure messages as width x height + left + top, so the whole screen
// reads 1920x1080+0+0.
void PrintTo(const ScreenRect& r, std::ostream* out) {
    *out << r.width << "x" << r.height << "+" << r.left << "+" << r.top;
}

namespace {

constexpr ScreenRect kScreen{0, 0, 1920, 1080};

struct ClipCase {
    const char* label;
    MonitorList given;
    MonitorList clipped;
};

TEST(Monitors, AreClippedToTheScreenAndThoseOffItDropped) {
    // The second member of a MonitorList is the primary's index into the first, and is empty when
    // there is none. Dropping monitors shifts the ones after them, so in the two-monitors-off case
    // index 2 becomes 0, and a dropped primary leaves none. In the INT_MAX case, left plus width
    // would overflow int, so the expected width of 920 is the screen's right edge minus 1000.
    const ClipCase cases[] = {
        {"inside", {{{0, 0, 1920, 1080}}, 0}, {{{0, 0, 1920, 1080}}, 0}},
        {"past the top-left corner", {{{-50, -50, 100, 100}}, {}}, {{{0, 0, 50, 50}}, {}}},
        {"past the bottom-right corner",
         {{{1900, 1000, 100, 100}}, {}},
         {{{1900, 1000, 20, 80}}, {}}},
        {"wider than the screen", {{{-10, 0, 4000, 1080}}, {}}, {{{0, 0, 1920, 1080}}, {}}},
        {"wholly off, before the primary: the primary follows its monitor",
         {{{2000, 0, 100, 100}, {-300, 0, 200, 100}, {0, 0, 960, 1080}}, 2},
         {{{0, 0, 960, 1080}}, 0}},
        {"the primary wholly off",
         {{{0, 0, 960, 1080}, {1920, 0, 640, 480}}, 1},
         {{{0, 0, 960, 1080}}, {}}},
        {"touching the edge only", {{{1920, 0, 10, 10}, {0, 1080, 10, 10}}, {}}, {{}, {}}},
        {"its far edge past INT_MAX",
         {{{1000, 0, INT_MAX, 1080}}, {}},
         {{{1000, 0, 920, 1080}}, {}}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.label);
        const MonitorList clipped = ClipMonitors(c.given, kScreen);
        EXPECT_EQ(clipped.monitors, c.clipped.monitors);
        EXPECT_EQ(clipped.primary, c.clipped.primary);
    }
}

struct CentringCase {
    const char* label;
    MonitorList monitors;
    std::optional<std::pair<int, int>> pointer;
    ScreenRect expected;
};

TEST(Monitors, WindowsAreCentredOnThePrimaryElseOnTheMonitorHoldingThePointer) {
    const ScreenRect tiny{0, 0, 20, 20};
    const ScreenRect left{0, 0, 960, 1080};
    const ScreenRect right{960, 0, 960, 1080};
    // The primary wins outright. Without one, order decides when several monitors hold the
    // pointer: tiny and left both hold (5, 5). A pointer outside every monitor, or an empty
    // pointer, gives the first monitor, and an empty list gives the whole screen.
    const CentringCase cases[] = {
        {"the primary, wherever the pointer is", {{tiny, left, right}, 2}, std::pair{5, 5}, right},
        {"no primary: the pointer's monitor", {{tiny, left, right}, {}}, std::pair{1000, 5}, right},
        {"no primary, the pointer on two: the first that holds it",
         {{tiny, left, right}, {}},
         std::pair{5, 5},
         tiny},
        {"no primary, the pointer between monitors: the first",
         {{tiny, right}, {}},
         std::pair{500, 500},
         tiny},
        {"no primary, the pointer on another screen: the first", {{left, right}, {}}, {}, left},
        {"no monitors: the screen", {{}, {}}, std::pair{5, 5}, kScreen},
    };
    for (const CentringCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CentringMonitor(c.monitors, kScreen, c.pointer), c.expected);
    }
}

} // namespace
