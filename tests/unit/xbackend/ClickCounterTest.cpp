#include "xbackend/ClickCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Press {
    unsigned button;
    unsigned long time;
    int x;
    int y;
    bool doubleClick;
};

struct Case {
    const char* name;
    std::vector<Press> presses;
};

// Root positions: the counter sees every window's presses, so a press elsewhere in between
// (another window's button) must break a pair.
const Case kCases[] = {
    {"a second press soon and near is a double click",
     {{1, 1000, 10, 10, false}, {1, 1300, 12, 11, true}}},
    {"the third press starts a new pair",
     {{1, 1000, 10, 10, false},
      {1, 1200, 10, 10, true},
      {1, 1400, 10, 10, false},
      {1, 1600, 10, 10, true}}},
    {"too late", {{1, 1000, 10, 10, false}, {1, 1501, 10, 10, false}}},
    {"too far", {{1, 1000, 10, 10, false}, {1, 1100, 15, 10, false}}},
    {"another button", {{1, 1000, 10, 10, false}, {3, 1100, 10, 10, false}}},
    {"a press elsewhere in between",
     {{1, 1000, 10, 10, false}, {1, 1100, 300, 200, false}, {1, 1200, 10, 10, false}}},
};

TEST(ClickCounter, TellsDoubleClicksByButtonTimeAndPlace) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ClickCounter counter;
        for (const Press& p : c.presses) {
            EXPECT_EQ(counter.Press(p.button, p.time, p.x, p.y), p.doubleClick) << "at " << p.time;
        }
    }
}

TEST(ClickCounter, MovingAwayBetweenPressesStartsAfresh) {
    ClickCounter counter;
    counter.Press(1, 1000, 10, 10);
    counter.Moved(40, 10);
    counter.Moved(10, 10);
    EXPECT_FALSE(counter.Press(1, 1100, 10, 10));
    // A jitter of a pixel or two keeps the pair.
    counter.Moved(11, 10);
    EXPECT_TRUE(counter.Press(1, 1200, 10, 10));
}

} // namespace
