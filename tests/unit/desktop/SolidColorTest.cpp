#include "desktop/screen/SolidColor.h"
#include "desktop/screen/PixelDecoding.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr unsigned long kRed565 = 0xF800;
constexpr unsigned long kGreen565 = 0x07E0;
constexpr unsigned long kBlue565 = 0x001F;

TEST(SolidColorTest, EachChannelGoesToItsNearestLevel) {
    const struct {
        std::uint32_t rgb;
        unsigned long pixel;
    } cases[] = {
        {0x000000, 0x0000},
        {0xFFFFFF, 0xFFFF},
        // 4/255 of red is nearer level 0 of 31, 5/255 nearer level 1 (4.1/255 per level).
        {0x040000, 0x0000},
        {0x050000, 0x0800},
        // Green has 63 levels: 2/255 rounds down, 3/255 up.
        {0x000200, 0x0000},
        {0x000300, 0x0020},
        {0x0000FF, 0x001F},
        {0x808080, 0x8410},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NearestTrueColorPixel(kRed565, kGreen565, kBlue565, c.rgb), c.pixel)
            << std::hex << c.rgb;
    }
}

// A colour read back from the screen fills as the very pixel it was read from: a pick of a
// swatch gives the colour the swatch shows.
TEST(SolidColorTest, EveryReadBackColorFillsAsItsOwnPixel) {
    for (unsigned long pixel = 0; pixel <= 0xFFFF; ++pixel) {
        const TColor color = DecodeMaskedPixel(pixel, kRed565, kGreen565, kBlue565);
        const auto bgr = static_cast<std::uint32_t>(color);
        const std::uint32_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
        ASSERT_EQ(NearestTrueColorPixel(kRed565, kGreen565, kBlue565, rgb), pixel)
            << std::hex << pixel;
    }
}

} // namespace
