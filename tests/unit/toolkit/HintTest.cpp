/*
 * Tests hints on the sample form, driven by the headless backend's clock through Advance. A hint
 * appears 500 after the pointer first rests on a control that has one, hides 2500 later, and does
 * not return while the pointer stays on that control. Moving to a control without a hint, or
 * leaving the window, hides the hint and cancels a pending one. The THintWindow tests check that
 * the window sizes itself to its text, sits at the given point and takes no focus. They also check
 * that one window serves every hint the backend shows or hides.
 */
#include "tests/unit/toolkit/SampleForm.h"
#include "toolkit/THintWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr TPoint kOverSwatch{185, 40};  // Swatch has the hint "Current colour"
constexpr TPoint kOverSwatch2{183, 12}; // elsewhere on Swatch
constexpr TPoint kOverLabel{200, 25};   // HexLabel, no hint

// An empty optional is what Hint() gives while no hint is shown.
const std::optional<std::string> kNoHint;
const std::optional<std::string> kSwatchHint = "Current colour";

TEST(Hint, ShowsAfterTheRestDelayAndHidesAfterTheShowTime) {
    SampleApp s;
    s.form->MouseMove(0, kOverSwatch);
    // 499 is one short of the delay, and the next single step shows the hint, so the delay is
    // exactly 500.
    s.backend.Advance(499);
    EXPECT_EQ(s.backend.Hint(), kNoHint);
    s.backend.Advance(1);
    EXPECT_EQ(s.backend.Hint(), kSwatchHint);
    // The hint appeared at 500 and is still shown after 2499 more; it goes one step later, at
    // 3000, so it is shown for 2500.
    s.backend.Advance(2499);
    EXPECT_EQ(s.backend.Hint(), kSwatchHint);
    s.backend.Advance(1);
    EXPECT_EQ(s.backend.Hint(), kNoHint);

    // Moving on the same control does not bring it back.
    s.form->MouseMove(0, kOverSwatch2);
    // 600 passes the delay again, yet nothing shows: the hint comes once per entry into the
    // control, not once per rest.
    s.backend.Advance(600);
    EXPECT_EQ(s.backend.Hint(), kNoHint);
}

TEST(Hint, MovingWithinTheControlDoesNotRestartTheDelay) {
    SampleApp s;
    s.form->MouseMove(0, kOverSwatch);
    s.backend.Advance(300);
    s.form->MouseMove(0, kOverSwatch2);
    // 300 + 200 = 500 counted from the first move, so a move inside the same control leaves the
    // running delay alone.
    s.backend.Advance(200);
    EXPECT_EQ(s.backend.Hint(), kSwatchHint);
}

TEST(Hint, MovingToAControlWithoutAHintHidesTheShowingHint) {
    SampleApp s;
    s.form->MouseMove(0, kOverSwatch);
    s.backend.Advance(600);
    ASSERT_EQ(s.backend.Hint(), kSwatchHint);
    s.form->MouseMove(0, kOverLabel);
    EXPECT_EQ(s.backend.Hint(), kNoHint);
    // 5000 outlasts both the delay and the show time; the label has no hint, so nothing may come
    // back.
    s.backend.Advance(5000);
    EXPECT_EQ(s.backend.Hint(), kNoHint);
}

TEST(Hint, MovingAwayBeforeTheDelayCancelsAndReturningStartsAFreshDelay) {
    SampleApp s;
    s.form->MouseMove(0, kOverSwatch);
    s.backend.Advance(300);
    s.form->MouseMove(0, kOverLabel);
    s.backend.Advance(1000);
    EXPECT_EQ(s.backend.Hint(), kNoHint);

    s.form->MouseMove(0, kOverSwatch);
    // On returning, the delay counts again from zero: 499 is still short.
    s.backend.Advance(499);
    EXPECT_EQ(s.backend.Hint(), kNoHint);
    s.backend.Advance(1);
    EXPECT_EQ(s.backend.Hint(), kSwatchHint);
}

TEST(Hint, LeavingTheWindowHidesTheHint) {
    SampleApp s;
    s.form->MouseMove(0, kOverSwatch);
    s.backend.Advance(500);
    ASSERT_EQ(s.backend.Hint(), kSwatchHint);
    s.form->MouseLeave();
    EXPECT_EQ(s.backend.Hint(), kNoHint);
    // Leaving also stops the backend's timers, so no hint can show later.
    EXPECT_EQ(s.backend.ActiveTimers(), 0);
}

// The hint window itself. Headless text is 6 pixels a character and 14 pixels a line in the
// hint's 11-pixel font.
struct HintWindowCase {
    const char* text;
    TPoint at;
    // 6 pixels per character plus 8: 14 characters give 92, 51 characters give 314, and the empty
    // text gives 8.
    int width; // the text, 4 pixels each side
    // One 14-pixel line with 2 pixels above and below, matching the Text bounds checked further
    // down.
    int height;
};

// Each case gives the text, the point, and the expected client width and height.
constexpr HintWindowCase kHintWindowCases[] = {
    {"Current colour", {100, 220}, 92, 18},
    {"Drag your mouse over a color to get the color codes", {0, 0}, 314, 18},
    {"", {700, 500}, 8, 18},
};

TEST(HintWindow, SizesItselfToTheTextShowsAtThePointGivenAndTakesNoFocus) {
    for (const HintWindowCase& c : kHintWindowCases) {
        SCOPED_TRACE(c.text);
        SampleApp s;
        s.form->Show();
        THintWindow& hint = s.app.HintWindow();

        hint.ShowAt(c.text, c.at, clInfoBk);

        EXPECT_TRUE(hint.Visible);
        EXPECT_TRUE(hint.Popup);
        EXPECT_EQ(s.backend.WindowOf(hint).Position(), c.at);
        EXPECT_EQ(hint.ClientWidth(), c.width);
        EXPECT_EQ(hint.ClientHeight(), c.height);
        EXPECT_EQ(hint.Text->Caption(), c.text);
        EXPECT_EQ(hint.Text->Bounds(), (TRect{4, 2, c.width - 8, c.height - 4}));
        // The hint window does not take focus from the form that was showing when the hint
        // appeared.
        EXPECT_FALSE(hint.HasWindowFocus());
        EXPECT_TRUE(s.form->HasWindowFocus());

        const RgbCanvas& canvas = s.backend.WindowOf(hint).Paint();
        // A black frame one pixel wide around the hint colour.
        EXPECT_EQ(canvas.Pixel(0, 0), 0x000000u);
        EXPECT_EQ(canvas.Pixel(c.width - 1, c.height - 1), 0x000000u);
        // The hint colour starts one pixel in, just inside the black frame.
        EXPECT_EQ(canvas.Pixel(1, 1), ResolveColor(clInfoBk));
        EXPECT_EQ(canvas.Pixel(c.width - 2, c.height - 2), ResolveColor(clInfoBk));
    }
}

TEST(HintWindow, OneWindowServesEveryHintAndHidesWhenTheBackendHidesTheHint) {
    SampleApp s;
    // The backend's own hint (the headless one only records the text).
    s.backend.Backend::ShowHint("Current colour", {100, 220}, clInfoBk);
    THintWindow& hint = s.app.HintWindow();
    EXPECT_TRUE(hint.Visible);
    EXPECT_EQ(hint.Text->Caption(), "Current colour");

    s.backend.Backend::ShowHint("Hex", {300, 40}, clInfoBk);
    // The same window object is reused rather than a second one being made.
    EXPECT_EQ(&s.app.HintWindow(), &hint);
    EXPECT_TRUE(hint.Visible);
    EXPECT_EQ(s.backend.WindowOf(hint).Position(), (TPoint{300, 40}));
    // "Hex" is 3 characters: 3 * 6 + 8 = 26.
    EXPECT_EQ(hint.ClientWidth(), 26);

    s.backend.Backend::HideHint();
    EXPECT_FALSE(hint.Visible);
    EXPECT_FALSE(s.backend.WindowOf(hint).Mapped());
}

} // namespace
