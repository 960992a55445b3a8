// What the portal client makes of the numbers and handles it exchanges with the portal.
#include "colour/ColorCodes.h"
#include "desktop/PortalColorPick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(PortalAnswerTest, ComponentsRoundToBytesAndHoldToTheEnds) {
    const struct {
        double red, green, blue;
        TColor expected;
    } cases[] = {
        {0.2, 0.4, 0.6, MixColor(51, 102, 153)},
        {0.5, 0.5 / 255, 1.5 / 255 - 1e-9, MixColor(128, 1, 1)},
        {1.0, 0.0, 1.0, MixColor(255, 0, 255)},
        {-1e9, 2.0, 1e300, MixColor(0, 255, 255)},
    };
    for (const auto& c : cases) {
        TColor colour = clNone;
        ASSERT_TRUE(PortalComponentsToColor(c.red, c.green, c.blue, &colour));
        EXPECT_EQ(ColorToHtmlCode(colour), ColorToHtmlCode(c.expected)) << c.red << " " << c.green;
    }
}

TEST(PortalAnswerTest, ANonNumberIsNoColour) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TColor colour = clNone;
    EXPECT_FALSE(PortalComponentsToColor(nan, 0, 0, &colour));
    EXPECT_FALSE(PortalComponentsToColor(0, inf, 0, &colour));
    EXPECT_FALSE(PortalComponentsToColor(0, 0, -inf, &colour));
    EXPECT_EQ(colour, clNone);
}

TEST(PortalAnswerTest, TheParentHandleIsTheWindowIdInHex) {
    EXPECT_EQ(PortalParentHandle(0x1a00003), "x11:1a00003");
    EXPECT_EQ(PortalParentHandle(0), "x11:0");
}

} // namespace
