#include "tests/unit/toolkit/SampleForm.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr TPoint kOverSwatch{185, 40};  // Swatch has the hint "Current colour"
constexpr TPoint kOverSwatch2{183, 12}; // elsewhere on Swatch
constexpr TPoint kOverLabel{200, 25};   // HexLabel, no hint

const std::optional<std::string> kNoHint;
const std::optional<std::string> kSwatchHint = "Current colour";

TEST(Hint, ShowsAfterTheRestDelayAndHidesAfterTheShowTime) {
    SampleApp s;
    s.form->MouseMove(0, kOverSwatch);
    s.backend.Advance(499);
    EXPECT_EQ(s.backend.Hint(), kNoHint);
    s.backend.Advance(1);
    EXPECT_EQ(s.backend.Hint(), kSwatchHint);
    s.backend.Advance(2499);
    EXPECT_EQ(s.backend.Hint(), kSwatchHint);
    s.backend.Advance(1);
    EXPECT_EQ(s.backend.Hint(), kNoHint);

    // Moving on the same control does not bring it back.
    s.form->MouseMove(0, kOverSwatch2);
    s.backend.Advance(600);
    EXPECT_EQ(s.backend.Hint(), kNoHint);
}

TEST(Hint, MovingWithinTheControlDoesNotRestartTheDelay) {
    SampleApp s;
    s.form->MouseMove(0, kOverSwatch);
    s.backend.Advance(300);
    s.form->MouseMove(0, kOverSwatch2);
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
    EXPECT_EQ(s.backend.ActiveTimers(), 0);
}

} // namespace
