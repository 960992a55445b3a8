/*
 * Checks how raw pixel values from a true-colour screen become colours. ScaleChannelTo8Bits brings
 * one channel of any width to 8 bits. DecodeMaskedPixel uses the red, green and blue masks to pull
 * each channel out of a pixel, scales it, and packs the three with red in the low byte. Both
 * suites are value-parameterised, and PrintTo and CaseNamedBy give each case a readable name.
 */
#include "desktop/screen/PixelDecoding.h"

#include "tests/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct ChannelCase {
    unsigned long value;
    int bits;
    int expected;
};

void PrintTo(const ChannelCase& c, std::ostream* out) {
    *out << c.value << " in " << c.bits << " bits";
}

class ChannelScaling : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelScaling, WidensOrNarrowsTo8Bits) {
    const ChannelCase& c = GetParam();
    EXPECT_EQ(ScaleChannelTo8Bits(c.value, c.bits), c.expected);
}

// Narrow widths repeat the value's bit pattern until 8 bits are filled: 5-bit 16 is 10000 and
// becomes 10000100, 0x84, and 3-bit 5 is 101 and becomes 10110110, 0xB6. Wider widths drop their
// low bits: 10-bit 0x4B shifted right by 2 is 0x12.
INSTANTIATE_TEST_SUITE_P(
    Widths, ChannelScaling,
    ::testing::Values(
        // 5 bits (red and blue of a 16-bit screen): ends stay ends, the pattern repeats.
        ChannelCase{0, 5, 0x00}, ChannelCase{31, 5, 0xFF}, ChannelCase{16, 5, 0x84},
        ChannelCase{1, 5, 0x08}, ChannelCase{15, 5, 0x7B}, ChannelCase{24, 5, 0xC6},
        // 6 bits (green of a 16-bit screen).
        ChannelCase{0, 6, 0x00}, ChannelCase{63, 6, 0xFF}, ChannelCase{32, 6, 0x82},
        ChannelCase{4, 6, 0x10}, ChannelCase{13, 6, 0x34},
        // 8 bits pass through; 10 bits (30-bit screens) keep their top 8.
        ChannelCase{0x12, 8, 0x12}, ChannelCase{0xFF, 8, 0xFF}, ChannelCase{0x3FF, 10, 0xFF},
        ChannelCase{0x48, 10, 0x12}, ChannelCase{0x4B, 10, 0x12}, ChannelCase{0x200, 10, 0x80},
        // Extremes: one bit is all or nothing; 16 bits keep the high byte.
        ChannelCase{1, 1, 0xFF}, ChannelCase{0, 1, 0x00}, ChannelCase{5, 3, 0xB6},
        ChannelCase{0xABCD, 16, 0xAB},
        // Bits above the width are not part of the channel; widths out of range give 0.
        ChannelCase{0x20 | 16, 5, 0x84}, ChannelCase{7, 0, 0}, ChannelCase{7, 33, 0}));

struct PixelCase {
    const char* screen;
    unsigned long pixel;
    unsigned long redMask;
    unsigned long greenMask;
    unsigned long blueMask;
    TColor expected;
};

void PrintTo(const PixelCase& c, std::ostream* out) {
    *out << c.screen;
}

class PixelDecoding : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelDecoding, PutsRedInTheLowByte) {
    const PixelCase& c = GetParam();
    EXPECT_EQ(DecodeMaskedPixel(c.pixel, c.redMask, c.greenMask, c.blueMask), c.expected);
}

// Expected colours hold red in the low byte, green in the next and blue in the third, so 0x123456
// with red mask 0xFF0000 gives 0x00563412. In the mixed 16-bit case the channels 16, 4 and 24
// scale to 0x84, 0x10 and 0xC6, giving 0x00C61084. A zero mask for any channel yields
// clUnreadablePixel.
INSTANTIATE_TEST_SUITE_P(
    Screens, PixelDecoding,
    ::testing::Values(
        PixelCase{"24-bit", 0x123456, 0xFF0000, 0xFF00, 0xFF, 0x00563412},
        PixelCase{"24-bit, unused top byte set", 0xFF123456, 0xFF0000, 0xFF00, 0xFF, 0x00563412},
        PixelCase{"24-bit, blue first", 0x123456, 0xFF, 0xFF00, 0xFF0000, 0x00123456},
        PixelCase{"16-bit red", 0xF800, 0xF800, 0x7E0, 0x1F, 0x000000FF},
        PixelCase{"16-bit green", 0x07E0, 0xF800, 0x7E0, 0x1F, 0x0000FF00},
        PixelCase{"16-bit blue", 0x001F, 0xF800, 0x7E0, 0x1F, 0x00FF0000},
        PixelCase{"16-bit mixed", (16ul << 11) | (4ul << 5) | 24ul, 0xF800, 0x7E0, 0x1F,
                  0x00C61084},
        PixelCase{"30-bit", (0x48ul << 20) | (0xD0ul << 10) | 0x159ul, 0x3FF00000, 0xFFC00, 0x3FF,
                  0x00563412},
        PixelCase{"30-bit white", 0x3FFFFFFF, 0x3FF00000, 0xFFC00, 0x3FF, 0x00FFFFFF},
        PixelCase{"no masks (palette screen)", 0x12, 0, 0, 0, clUnreadablePixel},
        PixelCase{"one mask missing", 0x123456, 0xFF0000, 0, 0xFF, clUnreadablePixel}),
    CaseNamedBy([](const PixelCase& c) { return c.screen; }));

} // namespace
