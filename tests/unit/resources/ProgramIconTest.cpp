#include "resources/ProgramIcon.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Yellow in any of the pencil's lit, plain or shaded tones; skin and wood are too blue for it.
bool IsYellow(std::uint32_t p) {
    return Picture::Alpha(p) == 255 && Picture::Red(p) >= 180 && Picture::Green(p) >= 140 &&
           Picture::Red(p) - Picture::Blue(p) >= 100;
}

bool IsRed(std::uint32_t p) {
    return Picture::Alpha(p) == 255 && Picture::Red(p) >= 180 && Picture::Green(p) <= 60 &&
           Picture::Blue(p) <= 60;
}

TEST(ProgramIcon, IsA32By32MaskedPictureOfAFewColors) {
    const Picture& icon = ProgramIcon();
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    ASSERT_EQ(icon.pixels.size(), 32u * 32u);
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) {
        EXPECT_EQ(Picture::Alpha(icon.At(x, y)), 0) << x << "," << y;
    }
    std::set<std::uint32_t> colors;
    int opaque = 0;
    for (std::uint32_t p : icon.pixels) {
        ASSERT_TRUE(Picture::Alpha(p) == 0 || Picture::Alpha(p) == 255);
        opaque += Picture::Alpha(p) == 255;
        colors.insert(p);
    }
    EXPECT_LE(colors.size(), 256u);
    // A figure and a pencil, not a blank or a filled square.
    EXPECT_GT(opaque, 200);
    EXPECT_LT(opaque, 32 * 32 - 200);
}

TEST(ProgramIcon, ShowsAYellowPencilWithARedGem) {
    const Picture& icon = ProgramIcon();
    int yellow = 0, red = 0;
    for (std::uint32_t p : icon.pixels) {
        yellow += IsYellow(p);
        red += IsRed(p);
    }
    EXPECT_GE(yellow, 30);
    EXPECT_GE(red, 3);
}

} // namespace
