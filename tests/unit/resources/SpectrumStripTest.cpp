#include "resources/SpectrumStrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr std::uint32_t kSilver = 0xFFC0C0C0;
// JPEG at quality 100 still rounds; this is how far a channel may drift inside the picture.
constexpr int kTolerance = 6;

std::string Hex(std::uint32_t p) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", p & 0xFFFFFF);
    return text;
}

::testing::AssertionResult Near(const Picture& picture, int x, int y, std::uint32_t expected) {
    const std::uint32_t got = picture.At(x, y);
    const int dr = std::abs(Picture::Red(got) - Picture::Red(expected));
    const int dg = std::abs(Picture::Green(got) - Picture::Green(expected));
    const int db = std::abs(Picture::Blue(got) - Picture::Blue(expected));
    if (dr <= kTolerance && dg <= kTolerance && db <= kTolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << x << "," << y << ") is " << Hex(got) << ", expected about " << Hex(expected);
}

double Luma(std::uint32_t p) {
    return 0.299 * Picture::Red(p) + 0.587 * Picture::Green(p) + 0.114 * Picture::Blue(p);
}
int MaxChannel(std::uint32_t p) {
    return std::max({Picture::Red(p), Picture::Green(p), Picture::Blue(p)});
}
int Chroma(std::uint32_t p) {
    return MaxChannel(p) - std::min({Picture::Red(p), Picture::Green(p), Picture::Blue(p)});
}

TEST(SpectrumStrip, IsABaselineJpegWithoutChromaSubsampling) {
    const std::span<const std::uint8_t> jpeg = SpectrumStripJpeg();
    ASSERT_GE(jpeg.size(), 4u);
    ASSERT_EQ(jpeg[0], 0xFF);
    ASSERT_EQ(jpeg[1], 0xD8);
    // Walk the marker segments up to the first scan and look at the frame header.
    bool sawBaselineFrame = false;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
        const std::uint8_t marker = jpeg[at + 1];
        const std::size_t length = (std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3];
        ASSERT_LE(at + 2 + length, jpeg.size());
        ASSERT_FALSE(marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                     marker != 0xCC)
            << "frame type other than baseline: 0x" << std::hex << int(marker);
        if (marker == 0xC0) {
            const std::uint8_t* sof = &jpeg[at + 4];
            EXPECT_EQ(sof[0], 8);                   // sample precision
            EXPECT_EQ((sof[1] << 8) | sof[2], 18);  // height
            EXPECT_EQ((sof[3] << 8) | sof[4], 200); // width
            ASSERT_EQ(sof[5], 3);                   // components
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(sof[6 + 3 * c + 1], 0x11) << "component " << c << " is subsampled";
            }
            sawBaselineFrame = true;
        }
        at += 2 + length;
    }
    EXPECT_TRUE(sawBaselineFrame);
}

// The whole silver border decodes exactly, including its pixels in the 8x8 blocks it shares with
// the frame and the spectrum (rows 0-1, columns 0-1 and 198-199 of rows 0-15): the generator
// searches for a coding that makes them exact.
TEST(SpectrumStrip, SilverBorderDecodesExactly) {
    const Picture& strip = SpectrumStrip();
    ASSERT_EQ(strip.width, 200);
    ASSERT_EQ(strip.height, 18);
    int inexact = 0;
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool border = y < 2 || y > 15 || x < 2 || x > 197;
            if (border && strip.At(x, y) != kSilver) {
                ++inexact;
                ADD_FAILURE() << "border (" << x << "," << y << ") is " << Hex(strip.At(x, y));
            }
        }
    }
    EXPECT_EQ(inexact, 0);
}

TEST(SpectrumStrip, BlackFrameSurroundsTheSpectrum) {
    const Picture& strip = SpectrumStrip();
    for (int x = 2; x <= 197; ++x) {
        EXPECT_TRUE(Near(strip, x, 2, 0xFF000000));
        EXPECT_TRUE(Near(strip, x, 15, 0xFF000000));
    }
    for (int y = 2; y <= 15; ++y) {
        EXPECT_TRUE(Near(strip, 2, y, 0xFF000000));
        EXPECT_TRUE(Near(strip, 197, y, 0xFF000000));
    }
}

TEST(SpectrumStrip, AllPixelsOpaque) {
    for (std::uint32_t p : SpectrumStrip().pixels) {
        ASSERT_EQ(Picture::Alpha(p), 0xFF);
    }
}

TEST(SpectrumStrip, HitsTheReferenceColours) {
    const Picture& strip = SpectrumStrip();
    struct Reference {
        int x, y;
        std::uint32_t colour;
    };
    const Reference references[] = {
        {3, 8, 0xE42A2B},   {27, 8, 0xEFD800},  {63, 8, 0x01A75F},  {99, 8, 0x00B7EF},
        {123, 8, 0x2F479D}, {135, 8, 0x4F1180}, {159, 8, 0xC1007F}, {195, 8, 0xDD012F},
        {3, 3, 0xF1C098},   {3, 14, 0x784647},
    };
    for (const Reference& r : references) {
        EXPECT_TRUE(Near(strip, r.x, r.y, r.colour));
        if (r.y == 8) { // rows 8 and 9 both carry the saturated hue
            EXPECT_TRUE(Near(strip, r.x, 9, r.colour));
        }
    }
}

// Row 3 is a lighter, paler version of the saturated hue in row 8; row 14 a darker, greyer one.
TEST(SpectrumStrip, EachColumnRunsFromPastelToDarkGrey) {
    const Picture& strip = SpectrumStrip();
    for (int x = 3; x <= 196; ++x) {
        const std::uint32_t pastel = strip.At(x, 3), saturated = strip.At(x, 8),
                            dark = strip.At(x, 14);
        EXPECT_GT(Luma(pastel), Luma(saturated) + 20) << "column " << x;
        EXPECT_LT(Chroma(pastel), Chroma(saturated)) << "column " << x;
        EXPECT_LT(MaxChannel(dark), MaxChannel(saturated)) << "column " << x;
        EXPECT_LE(MaxChannel(dark), 130) << "column " << x;
        EXPECT_LT(Chroma(dark), Chroma(saturated)) << "column " << x;
    }
}

} // namespace
