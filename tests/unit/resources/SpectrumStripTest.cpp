#include "resources/SpectrumStrip.h"

#include "resources/JpegDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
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

TEST(SpectrumStrip, BlackFrameSurroundsTheSpectrumExactly) {
    const Picture& strip = SpectrumStrip();
    for (int x = 2; x <= 197; ++x) {
        EXPECT_EQ(Hex(strip.At(x, 2)), "#000000") << "frame (" << x << ",2)";
        EXPECT_EQ(Hex(strip.At(x, 15)), "#000000") << "frame (" << x << ",15)";
    }
    for (int y = 2; y <= 15; ++y) {
        EXPECT_EQ(Hex(strip.At(2, y)), "#000000") << "frame (2," << y << ")";
        EXPECT_EQ(Hex(strip.At(197, y)), "#000000") << "frame (197," << y << ")";
    }
}

// The program shows the pixels the build decoded; the JPEG decodes to the same on each set of
// the decoder's routines.
TEST(SpectrumStrip, BuiltInPixelsAreTheJpegDecoded) {
    const std::optional<Picture> decoded = DecodeJpeg(SpectrumStripJpeg());
    ASSERT_TRUE(decoded);
    const Picture& strip = SpectrumStrip();
    ASSERT_EQ(decoded->width, strip.width);
    ASSERT_EQ(decoded->height, strip.height);
    int differing = 0;
    for (int y = 0; y < strip.height; ++y) {
        for (int x = 0; x < strip.width; ++x) {
            if (decoded->At(x, y) != strip.At(x, y)) {
                ++differing;
                ADD_FAILURE() << "(" << x << "," << y << ") is built in as " << Hex(strip.At(x, y))
                              << ", decodes as " << Hex(decoded->At(x, y));
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(SpectrumStrip, AllPixelsOpaque) {
    for (std::uint32_t p : SpectrumStrip().pixels) {
        ASSERT_EQ(Picture::Alpha(p), 0xFF);
    }
}

struct Reference {
    int x, y;
    const char* color;
};
constexpr Reference kReferences[] = {
    {3, 8, "#E42A2B"},   {27, 8, "#EFD800"},  {63, 8, "#01A75F"},  {99, 8, "#00B7EF"},
    {123, 8, "#2F479D"}, {135, 8, "#4F1180"}, {159, 8, "#C1007F"}, {195, 8, "#DD012F"},
    {3, 3, "#F1C098"},   {3, 14, "#784647"},
};

TEST(SpectrumStrip, HoldsTheReferenceColorsExactly) {
    const Picture& strip = SpectrumStrip();
    for (const Reference& r : kReferences) {
        EXPECT_EQ(Hex(strip.At(r.x, r.y)), r.color) << "at (" << r.x << "," << r.y << ")";
    }
}

// Rows 8 and 9 both carry the saturated hue; row 9 is not a reference, so only near it.
TEST(SpectrumStrip, RowNineRepeatsTheSaturatedHue) {
    const Picture& strip = SpectrumStrip();
    for (const Reference& r : kReferences) {
        if (r.y == 8) {
            EXPECT_TRUE(Near(strip, r.x, 9, 0xFF000000u | std::stoul(r.color + 1, nullptr, 16)));
        }
    }
}

// Hue in degrees, with red just below zero counted as negative so that the strip's start, red,
// comes before orange.
double Hue(std::uint32_t p) {
    const double r = Picture::Red(p), g = Picture::Green(p), b = Picture::Blue(p);
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    if (max == min) {
        return 0;
    }
    double hue = 0;
    if (max == r) {
        hue = 60 * std::fmod((g - b) / (max - min) + 6, 6.0);
    } else if (max == g) {
        hue = 60 * ((b - r) / (max - min) + 2);
    } else {
        hue = 60 * ((r - g) / (max - min) + 4);
    }
    return hue > 355 ? hue - 360 : hue;
}

// Red, orange, yellow, green, cyan, blue, violet, magenta, pinkish red, left to right: the hue of
// the saturated rows only ever grows, give or take the JPEG's rounding, and passes each of them.
TEST(SpectrumStrip, SaturatedRowsRunThroughTheHuesInOrder) {
    const Picture& strip = SpectrumStrip();
    constexpr double kJitter = 2.0;
    struct Passed {
        const char* name;
        double from, to;
    };
    const Passed hues[] = {{"orange", 20, 40},    {"yellow", 50, 65},       {"green", 100, 160},
                           {"cyan", 180, 200},    {"blue", 215, 240},       {"violet", 265, 285},
                           {"magenta", 295, 325}, {"pinkish red", 335, 355}};
    for (int y : {8, 9}) {
        double previous = Hue(strip.At(3, y));
        EXPECT_LT(std::abs(previous), 5) << "row " << y << " starts at red";
        std::size_t next = 0;
        for (int x = 4; x <= 196; ++x) {
            const double hue = Hue(strip.At(x, y));
            EXPECT_GE(hue, previous - kJitter) << "row " << y << " column " << x;
            previous = std::max(previous, hue);
            if (next < std::size(hues) && hue >= hues[next].from && hue <= hues[next].to) {
                ++next;
            }
        }
        EXPECT_EQ(next, std::size(hues)) << "row " << y << " skips " << hues[next].name;
        EXPECT_GT(previous, 340) << "row " << y << " ends at a pinkish red";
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
