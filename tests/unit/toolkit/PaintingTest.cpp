/*
 * Tests the pixels the toolkit paints on the headless RGB canvas. The bevel-ring helper must
 * colour each edge pixel by its side and return the rectangle inside the ring. The sample form's
 * panel, shape, label and image must give the expected colours at chosen points, with and without
 * stretching. StretchPicture must map columns nearest-neighbour without blending. Setting an
 * unchanged brush colour must not mark the window for repaint.
 */
#include "tests/unit/toolkit/SampleForm.h"
#include "toolkit/BevelRing.h"
#include "toolkit/headless/RgbCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>

namespace {

constexpr Rgb kHighlight = 0xFFFFFF;
constexpr Rgb kShadow = 0x808080;
constexpr Rgb kFormFace = 0xD4D0C8;
constexpr Rgb kSilver = 0xC0C0C0;
constexpr Rgb kMaroon = 0x800000;
constexpr Rgb kBlack = 0x000000;
constexpr Rgb kBlue = 0x0000FF;
constexpr Rgb kRed = 0xFF0000;
constexpr Rgb kAqua = 0x00FFFF;
// Fills the canvas first; it differs from every ring colour, so any pixel the ring touches shows.
constexpr Rgb kUntouched = 0x123456;

struct BevelCase {
    TBevelCut cut;
    const char* name;
    std::optional<Rgb> topLeft; // nullopt: nothing painted
    // Not read when topLeft is empty.
    Rgb bottomRight;
};

constexpr BevelCase kBevels[] = {
    {TBevelCut::bvLowered, "bvLowered", kShadow, kHighlight},
    {TBevelCut::bvRaised, "bvRaised", kHighlight, kShadow},
    {TBevelCut::bvSpace, "bvSpace", kHighlight, kShadow},
    {TBevelCut::bvNone, "bvNone", std::nullopt, 0},
};

TEST(Painting, BevelRingColorsEveryEdgePixelByItsSide) {
    // The ring covers x 2..7 and y 3..7. Inside it, {3, 4, 4, 3} covers x 3..6 and y 4..6, so the
    // ring is one pixel wide.
    const TRect ring{2, 3, 6, 5};
    for (const BevelCase& c : kBevels) {
        SCOPED_TRACE(c.name);
        RgbCanvas canvas(10, 10);
        canvas.FillRect({0, 0, 10, 10}, kUntouched);

        const TRect inside = PaintBevelRing(canvas, ring, c.cut);

        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                // A pixel is on the ring when it lies in the ring but not in the inside rectangle.
                const bool onRing = ring.Contains({x, y}) && !TRect{3, 4, 4, 3}.Contains({x, y});
                // The right column and the bottom row, both corners they end in included.
                const bool bottomRightSide = x == ring.Right() - 1 || y == ring.Bottom() - 1;
                Rgb expected = kUntouched;
                if (onRing && c.topLeft) {
                    expected = bottomRightSide ? c.bottomRight : *c.topLeft;
                }
                EXPECT_EQ(canvas.Pixel(x, y), expected) << "at " << x << "," << y;
            }
        }
        // A painted ring returns the rectangle one pixel in; bvNone paints nothing and returns the
        // ring unchanged.
        EXPECT_EQ(inside, c.topLeft ? (TRect{3, 4, 4, 3}) : ring);
    }
}

struct PixelCase {
    TPoint at;
    Rgb expected;
    const char* what;
};

TEST(Painting, PanelWithTwoRingsStartsItsFaceTwoPixelsIn) {
    // Outer: (8, 8, 160, 100), raised outer ring, lowered inner ring, silver face.
    const PixelCase cases[] = {
        {{8, 8}, kHighlight, "outer ring top-left"},
        {{100, 8}, kHighlight, "outer ring top"},
        {{8, 60}, kHighlight, "outer ring left"},
        {{167, 8}, kShadow, "outer ring top-right corner"},
        {{8, 107}, kShadow, "outer ring bottom-left corner"},
        {{167, 60}, kShadow, "outer ring right"},
        {{60, 107}, kShadow, "outer ring bottom"},
        {{167, 107}, kShadow, "outer ring bottom-right"},
        {{9, 9}, kShadow, "inner ring top-left"},
        {{100, 9}, kShadow, "inner ring top"},
        {{9, 60}, kShadow, "inner ring left"},
        {{166, 9}, kHighlight, "inner ring top-right corner"},
        {{9, 106}, kHighlight, "inner ring bottom-left corner"},
        {{166, 60}, kHighlight, "inner ring right"},
        {{60, 106}, kHighlight, "inner ring bottom"},
        {{10, 10}, kSilver, "face, first pixel"},
        {{165, 105}, kSilver, "face, last pixel"},
        {{100, 35}, 0xFFFFFF, "the nested edit's white field, drawn over the face"},
        {{100, 39}, kSilver, "face just below the nested edit"},
        {{7, 7}, kFormFace, "form outside the panel"},
    };
    // Outer spans x 8..167 and y 8..107. The inner ring is one pixel in, at 9..166, so the face is
    // 10..165 by 10..105. NestedEdit (80, 10) inside Outer covers form y 18..38.
    SampleApp s;
    const RgbCanvas& canvas = s.Window().Paint();
    for (const PixelCase& c : cases) {
        EXPECT_EQ(canvas.Pixel(c.at.X, c.at.Y), c.expected) << c.what;
    }
}

TEST(Painting, ShapeOutlinesItsBoxInThePenAndFillsItWithTheBrush) {
    // Swatch: (180, 8, 60, 40), black pen, maroon brush.
    const PixelCase cases[] = {
        {{180, 8}, kBlack, "top-left"},        {{239, 8}, kBlack, "top-right"},
        {{180, 47}, kBlack, "bottom-left"},    {{239, 47}, kBlack, "bottom-right"},
        {{210, 8}, kBlack, "top edge"},        {{180, 40}, kBlack, "left edge"},
        {{181, 9}, kMaroon, "first inside"},   {{238, 46}, kMaroon, "last inside"},
        {{240, 20}, kFormFace, "right of it"},
    };
    SampleApp s;
    // Swatch spans x 180..239 and y 8..47: the outline is on those edges and maroon fills 181..238
    // by 9..46.
    const RgbCanvas& canvas = s.Window().Paint();
    for (const PixelCase& c : cases) {
        EXPECT_EQ(canvas.Pixel(c.at.X, c.at.Y), c.expected) << c.what;
    }
}

TEST(Painting, AnOpaqueLabelFillsItsBoxWithTheParentsColor) {
    // HexLabel (190, 20, 40, 14) lies over the maroon Swatch; its parent is the form, given a
    // colour here that no control has of its own.
    SampleApp s;
    // Aqua is used by no control here, so any aqua pixel must come from the label's fill of its
    // parent colour.
    s.form->Color = clAqua;
    {
        const RgbCanvas& canvas = s.Window().Paint();
        for (int y = 20; y < 34; ++y) {
            for (int x = 190; x < 230; ++x) {
                ASSERT_EQ(canvas.Pixel(x, y), kAqua) << "at " << x << "," << y;
            }
        }
        // 189 and 230 are just left and right of the label's 190..229, and 34 is just below its
        // 20..33, where the maroon Swatch still shows.
        EXPECT_EQ(canvas.Pixel(189, 25), kMaroon);
        EXPECT_EQ(canvas.Pixel(230, 25), kMaroon);
        EXPECT_EQ(canvas.Pixel(200, 34), kMaroon);
    }
    s.form->HexLabel->Transparent = true;
    // Invalidate is needed so the next Paint redraws with the label transparent, letting the
    // Swatch show through.
    s.form->HexLabel->Invalidate();
    EXPECT_EQ(s.Window().Paint().Pixel(200, 25), kMaroon);
}

TEST(Painting, AnImageDrawsThroughItsMask) {
    // Preview (150, 60, 40, 40): columns 0..29 transparent magenta, 30..39 opaque blue; its
    // first 18 columns lie under Outer.
    SampleApp s;
    const RgbCanvas& canvas = s.Window().Paint();
    for (int y = 60; y < 100; ++y) {
        // Columns 168..179 are picture columns 18..29, transparent through the mask, so the form
        // face shows.
        for (int x = 168; x < 180; ++x) {
            ASSERT_EQ(canvas.Pixel(x, y), kFormFace) << "at " << x << "," << y;
        }
        // Columns 180..189 are picture columns 30..39, the opaque blue part.
        for (int x = 180; x < 190; ++x) {
            ASSERT_EQ(canvas.Pixel(x, y), kBlue) << "at " << x << "," << y;
        }
    }
    EXPECT_EQ(canvas.Pixel(160, 70), kSilver); // Outer, a windowed control, is drawn above it
    // 190 is just right of Preview's last column.
    EXPECT_EQ(canvas.Pixel(190, 70), kFormFace);
}

TEST(Painting, AStretchedImageRepeatsPixelsWithoutMixingThem) {
    SampleApp s;
    const ::Picture redBlue{2, 1, {0xFFFF0000u, 0xFF0000FFu}};
    s.form->Preview->Stretch = true;
    s.form->Preview->SetPicture(&redBlue, false);
    const RgbCanvas& canvas = s.Window().Paint();
    // 40 columns from 2: 0..19 red, 20..39 blue, every row alike.
    for (int y = 60; y < 100; ++y) {
        // Preview's first visible column is 168, picture column 18. Columns 18 and 19 are still
        // red, and 20 begins the blue half.
        EXPECT_EQ(canvas.Pixel(168, y), kRed);
        EXPECT_EQ(canvas.Pixel(169, y), kRed);
        EXPECT_EQ(canvas.Pixel(170, y), kBlue);
        EXPECT_EQ(canvas.Pixel(189, y), kBlue);
    }
}

TEST(StretchPicture, TwoHundredColumnsTo233RepeatColumnsNearestNeighbour) {
    ::Picture picture{200, 2, {}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 200; ++x) {
            // Each source pixel is opaque and carries its row in bits 8..15 and its column in bits
            // 0..7, so every output pixel tells where it came from.
            picture.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(y << 8 | x));
        }
    }

    const std::vector<std::uint32_t> out = StretchPicture(picture, 233, 3);

    ASSERT_EQ(out.size(), 233u * 3u);
    // Centre sampling for rows too: (2y + 1) * 2 / 6 gives 0, 1 and 1 for output rows 0, 1 and 2.
    const int sourceRowOf[3] = {0, 1, 1};
    for (int y = 0; y < 3; ++y) {
        std::set<int> columnsSeen;
        int previous = -1;
        int repeats = 0;
        for (int x = 0; x < 233; ++x) {
            const std::uint32_t p = out[static_cast<std::size_t>(y) * 233 + x];
            // Every output pixel is a source pixel, never a blend of two.
            EXPECT_EQ(p >> 24, 0xFFu);
            EXPECT_EQ(static_cast<int>((p >> 8) & 0xFF), sourceRowOf[y]);
            const int column = static_cast<int>(p & 0xFF);
            // Centre sampling: x = 0 gives 200 / 466 = 0, x = 1 gives 600 / 466 = 1, and x = 232
            // gives 93000 / 466 = 199.
            EXPECT_EQ(column, (2 * x + 1) * 200 / 466) << "at column " << x;
            if (column == previous) {
                ++repeats;
            }
            EXPECT_GE(column, previous);
            previous = column;
            columnsSeen.insert(column);
        }
        EXPECT_EQ(columnsSeen.size(), 200u);
        // 233 output columns covering all 200 source columns means exactly 33 repeats.
        EXPECT_EQ(repeats, 33);
    }
}

TEST(Painting, SettingTheSameBrushColorDoesNotAskForARepaint) {
    SampleApp s;
    // Painting once clears the window's repaint flag, so the checks below see only what
    // SetBrushColor does.
    s.Window().Paint();
    ASSERT_FALSE(s.Window().NeedsPaint());

    // Maroon is already the Swatch's brush colour, set when the form is defined.
    s.form->Swatch->SetBrushColor(clMaroon);
    EXPECT_FALSE(s.Window().NeedsPaint());

    s.form->Swatch->SetBrushColor(clAqua);
    EXPECT_TRUE(s.Window().NeedsPaint());
    // 185,40 lies inside the Swatch's fill.
    EXPECT_EQ(s.Window().Paint().Pixel(185, 40), kAqua);
}

} // namespace
