/*
 * Checks that a form rescales to a new screen density. Each test records every control's bounds
 * and font height, plus the form's font and client size, with Measure. It then changes the density
 * and compares a fresh measurement with the old one run through a per-value function by Scaled.
 * Geometry's defaulted equality lets one EXPECT_EQ compare every field, with the control lists in
 * AllControls order.
 */
#include "tests/unit/toolkit/SampleForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

struct Geometry {
    std::vector<TRect> bounds;
    std::vector<int> fontHeights;
    int formFontHeight = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    bool operator==(const Geometry&) const = default;
};

Geometry Measure(const TForm& form) {
    Geometry g;
    for (const TControl* control : form.AllControls()) {
        g.bounds.push_back(control->Bounds());
        g.fontHeights.push_back(control->Font.Height);
    }
    g.formFontHeight = form.Font.Height;
    g.clientWidth = form.ClientWidth();
    g.clientHeight = form.ClientHeight();
    return g;
}

// Each number is scaled on its own, so the expectation is that every position, size and font
// height is rounded separately.
Geometry Scaled(const Geometry& g, const std::function<int(int)>& scale) {
    Geometry out = g;
    for (TRect& r : out.bounds) {
        r = {scale(r.Left), scale(r.Top), scale(r.Width), scale(r.Height)};
    }
    for (int& h : out.fontHeights) {
        h = scale(h);
    }
    out.formFontHeight = scale(g.formFontHeight);
    out.clientWidth = scale(g.clientWidth);
    out.clientHeight = scale(g.clientHeight);
    return out;
}

TEST(Density, TwiceTheDensityDoublesEveryPositionSizeAndFont) {
    SampleApp s;
    // Gives one control a font height of its own, so the font check covers a value other than the
    // form's.
    s.form->HexLabel->Font.Height = -8;
    const Geometry before = Measure(*s.form);
    // Nine controls are required, so an empty control list cannot pass the comparison below
    // vacuously.
    ASSERT_EQ(before.bounds.size(), 9u);

    s.form->ScaleToDensity(192);

    EXPECT_EQ(Measure(*s.form), Scaled(before, [](int v) { return 2 * v; }));
    EXPECT_EQ(s.form->ClientWidth(), 640);
}

TEST(Density, NinetySixChangesNothing) {
    // At 96 the rounded line height equals each design height, so the factor is exactly 1.
    for (int lineHeight : {14, 11, 13}) {
        SCOPED_TRACE(lineHeight);
        SampleApp s;
        s.form->DesignLineHeight = lineHeight;
        const Geometry before = Measure(*s.form);
        s.form->ScaleToDensity(96);
        EXPECT_EQ(Measure(*s.form), before);
    }
}

TEST(Density, ScalesByTheRoundedLineHeightNotByTheDpiRatio) {
    // Line height 11 at 144 dpi is round(16.5) = 17: every value goes times 17/11, not 1.5.
    SampleApp s;
    s.form->DesignLineHeight = 11;
    s.form->HexLabel->Font.Height = -8;
    const Geometry before = Measure(*s.form);

    s.form->ScaleToDensity(144);

    EXPECT_EQ(Measure(*s.form),
              Scaled(before, [](int v) { return static_cast<int>(std::lround(v * 17.0 / 11.0)); }));
    // The client is 320 by 240 before scaling (640 at twice the density): 320 × 17/11 = 494.55 and
    // 240 × 17/11 = 370.91.
    EXPECT_EQ(s.form->ClientWidth(), 495);  // 494.55
    EXPECT_EQ(s.form->ClientHeight(), 371); // 370.91
    // These are 8, 8, 160 and 100 times 17/11, rounded: 12.36, 12.36, 247.27 and 154.55.
    EXPECT_EQ(s.form->Outer->Bounds(), (TRect{12, 12, 247, 155}));
    EXPECT_EQ(s.form->HexLabel->Font.Height, -12); // -12.36
}

TEST(Density, CreateFormScalesToTheScreensDensity) {
    // With 192 given to SampleApp, scaling happens at creation. The expected values are the 320 by
    // 240 client, Inner's 10, 10, 60, 40 and the form font of -11, each doubled.
    SampleApp s(192.0);
    EXPECT_EQ(s.form->ClientWidth(), 640);
    EXPECT_EQ(s.form->ClientHeight(), 480);
    EXPECT_EQ(s.form->Inner->Bounds(), (TRect{20, 20, 120, 80}));
    EXPECT_EQ(s.form->Font.Height, -22);
}

} // namespace
