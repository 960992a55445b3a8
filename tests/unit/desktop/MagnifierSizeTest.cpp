// The magnifier's measures follow the screen's density as the windows do: each 96-dpi measure
// times dpi / 96, rounded, never below a pixel.
#include "desktop/pick/MagnifierSize.h"

#include <gtest/gtest.h>

namespace {

struct DensityCase {
    double dpi;
    MagnifierSize expected; // zoom, strip, border, outline, gap, glyph dot, glyph spacing
};

TEST(MagnifierSizeTest, EveryMeasureScalesWithTheDensity) {
    const DensityCase cases[] = {
        {96, {11, 20, 1, 1, 12, 2, 2}},
        {192, {22, 40, 2, 2, 24, 4, 4}},
        // 1.5 times: halves round away from zero, as the windows' sizes do.
        {144, {17, 30, 2, 2, 18, 3, 3}},
        {120, {14, 25, 1, 1, 15, 3, 3}},
        // Thinner than at 96, but never less than a pixel.
        {48, {6, 10, 1, 1, 6, 1, 1}},
        // No density to go by: as at 96.
        {0, {11, 20, 1, 1, 12, 2, 2}},
    };
    for (const DensityCase& c : cases) {
        SCOPED_TRACE(c.dpi);
        const MagnifierSize size = MagnifierSizeFor(c.dpi);
        EXPECT_EQ(size.zoom, c.expected.zoom);
        EXPECT_EQ(size.stripHeight, c.expected.stripHeight);
        EXPECT_EQ(size.border, c.expected.border);
        EXPECT_EQ(size.outline, c.expected.outline);
        EXPECT_EQ(size.gap, c.expected.gap);
        EXPECT_EQ(size.glyphScale, c.expected.glyphScale);
        EXPECT_EQ(size.glyphSpacing, c.expected.glyphSpacing);
    }
}

TEST(MagnifierSizeTest, TheCodeFitsItsStripAtEveryDensity) {
    for (double dpi = 48; dpi <= 480; dpi += 6) {
        SCOPED_TRACE(dpi);
        const MagnifierSize size = MagnifierSizeFor(dpi);
        // "#RRGGBB": seven 5 x 7 glyphs side by side.
        const int textWidth = 7 * (5 * size.glyphScale + size.glyphSpacing) - size.glyphSpacing;
        EXPECT_LE(textWidth, size.Grid());
        EXPECT_LE(7 * size.glyphScale, size.stripHeight);
        // The outline's two lines leave the centre cell's middle showing its colour.
        EXPECT_GT(size.zoom - 4 * size.outline, 0);
        EXPECT_EQ(size.OuterWidth(), 9 * size.zoom + 2 * size.border);
    }
}

} // namespace
