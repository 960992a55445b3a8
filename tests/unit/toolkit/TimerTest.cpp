/*
 * Tests TTimer through the sample form's Ticker (100 ms, off at first), counting the "Ticker.tick"
 * lines it writes into the form's Log. The headless backend's clock moves only through Advance.
 * The tests check that ticks land on whole intervals, that re-enabling a running timer keeps its
 * phase, and that disabling frees the backend timer. They also check that a refused timer throws
 * EToolkitError, stays off and starts normally later.
 */
#include "tests/unit/toolkit/SampleForm.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The sample form's Ticker has a 100 ms interval.
long Ticks(const SampleForm& form) {
    // The log also holds other handlers' lines; only exact tick lines are counted.
    return std::count(form.Log.begin(), form.Log.end(), "Ticker.tick");
}

TEST(Timer, TicksOnlyOnceAFullIntervalHasPassed) {
    SampleApp s;
    s.form->Ticker->SetEnabled(true);
    s.backend.Advance(99);
    EXPECT_EQ(Ticks(*s.form), 0);
    s.backend.Advance(1);
    EXPECT_EQ(Ticks(*s.form), 1);
    s.backend.Advance(250);
    // By 350 ms, ticks have fired at 100, 200 and 300.
    EXPECT_EQ(Ticks(*s.form), 3);
}

TEST(Timer, EnablingARunningTimerDoesNotRestartItsInterval) {
    SampleApp s;
    s.form->Ticker->SetEnabled(true);
    s.backend.Advance(60);
    s.form->Ticker->SetEnabled(true);
    s.backend.Advance(40);
    // The tick comes at 100 ms from the first enable (60 + 40), and only one backend timer exists,
    // not two.
    EXPECT_EQ(Ticks(*s.form), 1);
    EXPECT_EQ(s.backend.ActiveTimers(), 1);
}

TEST(Timer, DisablingStopsTheTicksAndReenablingStartsAFreshInterval) {
    SampleApp s;
    TTimer& ticker = *s.form->Ticker;
    ticker.SetEnabled(true);
    s.backend.Advance(150);
    ASSERT_EQ(Ticks(*s.form), 1);

    ticker.SetEnabled(false);
    EXPECT_FALSE(ticker.Enabled());
    EXPECT_EQ(s.backend.ActiveTimers(), 0);
    s.backend.Advance(1000);
    EXPECT_EQ(Ticks(*s.form), 1);

    ticker.SetEnabled(true);
    // Re-enabled at 1150 ms, the next tick comes at 1250, not at 1200 where the old phase would
    // have put it.
    s.backend.Advance(99);
    EXPECT_EQ(Ticks(*s.form), 1);
    s.backend.Advance(1);
    EXPECT_EQ(Ticks(*s.form), 2);
}

TEST(Timer, ATimerThePlatformRefusesRaisesAndStaysOff) {
    SampleApp s;
    TTimer& ticker = *s.form->Ticker;
    // With no timers left, the backend refuses the next one.
    s.backend.TimersLeft = 0;
    try {
        ticker.SetEnabled(true);
        FAIL() << "no error raised";
    } catch (const EToolkitError& error) {
        EXPECT_STREQ(error.what(), "Not enough timers available");
    }
    EXPECT_FALSE(ticker.Enabled());
    EXPECT_EQ(s.backend.ActiveTimers(), 0);
    s.backend.Advance(1000);
    EXPECT_EQ(Ticks(*s.form), 0);

    // Raised inside an event, it reaches the error box.
    Dispatch([&] { ticker.SetEnabled(true); });
    ASSERT_EQ(s.backend.ErrorBoxes().size(), 1u);
    // Shown in the error box, the message gains a full stop.
    EXPECT_EQ(s.backend.ErrorBoxes()[0].text, "Not enough timers available.");
    EXPECT_FALSE(ticker.Enabled());

    // Still off, so a later attempt with a timer free does start it.
    s.backend.TimersLeft = 1;
    ticker.SetEnabled(true);
    EXPECT_TRUE(ticker.Enabled());
    s.backend.Advance(100);
    EXPECT_EQ(Ticks(*s.form), 1);
}

} // namespace
