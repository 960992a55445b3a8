/*
 * Tests Show, Hide and Close on the sample form against the headless backend's window. The first
 * Show centres the window's outer size on the screen rectangle and clamps it to the screen's
 * top-left corner. Later Shows keep a moved position, or only raise a window that is already
 * visible. Hide unmaps the window and ends a mouse capture. Close ends the application for the
 * main form but hides any other form. Each case builds its own SampleApp, so no window state
 * carries from one case to the next.
 */
#include "tests/unit/toolkit/SampleForm.h"

#include <gtest/gtest.h>

namespace {

// The sample form's client area is 320 x 240.
struct CentreCase {
    TRect screen;
    // Width and height the window frame adds to the 320 x 240 client, so outer size = client +
    // frame, e.g. {8, 30} gives 328 x 270.
    TPoint frame;
    TPoint expected;
};

// Each expected corner is screen left/top plus half the leftover, floored at that corner. For
// example, frame {9, 31} gives an outer size of 329 x 271, so the corner is ((1024 - 329) / 2,
// (768 - 271) / 2) = (347, 248). A 327-wide screen leaves -1, which gives 0.
constexpr CentreCase kCentreCases[] = {
    // Outer size 328 x 270: (1024 - 328) / 2, (768 - 270) / 2.
    {{0, 0, 1024, 768}, {8, 30}, {348, 249}},
    // Odd leftovers round toward zero.
    {{0, 0, 1025, 769}, {8, 30}, {348, 249}},
    {{0, 0, 1024, 768}, {0, 0}, {352, 264}},
    {{0, 0, 1024, 768}, {9, 31}, {347, 248}},
    // Larger than the screen: the corner goes to 0, not negative.
    {{0, 0, 300, 200}, {8, 30}, {0, 0}},
    {{0, 0, 327, 1000}, {8, 30}, {0, 365}},
    // The primary monitor right of another, or below it: centred on that monitor, and a window
    // larger than it goes to its corner.
    {{1280, 0, 1024, 768}, {8, 30}, {1628, 249}},
    {{0, 1024, 1024, 768}, {8, 30}, {348, 1273}},
    {{1280, 1024, 300, 200}, {8, 30}, {1280, 1024}},
};

TEST(FormShow, FirstShowCentresTheOuterSizeOnTheScreen) {
    for (const CentreCase& c : kCentreCases) {
        // Names the case, so a failure inside the loop shows which screen and frame produced it.
        SCOPED_TRACE(testing::Message()
                     << "screen " << c.screen.Left << "," << c.screen.Top << " " << c.screen.Width
                     << "x" << c.screen.Height << ", frame " << c.frame.X << "," << c.frame.Y);
        // A fresh app per case, because only the first Show centres; a reused form would test a
        // later Show instead.
        SampleApp s;
        s.backend.Screen = c.screen;
        s.backend.Frame = c.frame;
        s.form->Show();
        EXPECT_EQ(s.Window().Position(), c.expected);
        EXPECT_TRUE(s.Window().Mapped());
        EXPECT_TRUE(s.form->Visible);
    }
}

TEST(FormShow, ShowAfterHideKeepsThePositionTheWindowWasMovedTo) {
    SampleApp s;
    s.form->Show();
    // Moves the backend's window directly, so the second Show must keep the window's own position
    // rather than centre it again.
    s.Window().MoveTo(10, 20);
    s.form->Hide();
    EXPECT_FALSE(s.Window().Mapped());
    EXPECT_FALSE(s.form->Visible);
    s.form->Show();
    EXPECT_TRUE(s.Window().Mapped());
    EXPECT_EQ(s.Window().Position(), (TPoint{10, 20}));
}

TEST(FormShow, ShowOnAVisibleWindowOnlyRaisesIt) {
    SampleApp s;
    s.form->Show();
    // The first Show already counts one raise, so the second Show is expected to add exactly one.
    ASSERT_EQ(s.Window().RaiseCount(), 1);
    s.Window().MoveTo(5, 6);
    s.form->Show();
    EXPECT_EQ(s.Window().RaiseCount(), 2);
    EXPECT_EQ(s.Window().Position(), (TPoint{5, 6}));
    EXPECT_TRUE(s.Window().Mapped());
}

TEST(FormShow, HideCancelsTheMouseCapture) {
    SampleApp s;
    s.form->Show();
    // A left press inside Inner captures it; the capture is checked before Hide so the test really
    // starts captured.
    s.form->MousePress(TMouseButton::mbLeft, 0, {30, 30});
    ASSERT_EQ(s.form->CaptureControl(), s.form->Inner);
    s.form->Hide();
    EXPECT_EQ(s.form->CaptureControl(), nullptr);
    // Two entries: the down from the press and an up that Hide itself delivers to the captured
    // control; only the up's prefix is checked, not its point.
    ASSERT_EQ(s.form->Log.size(), 2u);
    EXPECT_TRUE(s.form->Log[1].starts_with("Inner.up L "));
}

TEST(FormClose, TheMainFormTerminatesWithoutHiding) {
    SampleApp s;
    s.form->Show();
    // Closing the main form ends the application but leaves the form visible and its window
    // mapped.
    s.form->Close();
    EXPECT_TRUE(s.app.Terminated());
    EXPECT_TRUE(s.form->Visible);
    EXPECT_TRUE(s.Window().Mapped());
}

TEST(FormClose, AnotherFormHidesAndTheApplicationGoesOn) {
    SampleApp s;
    SampleForm* second = nullptr;
    // CreateForm fills the pointer it is given; the form created first stays the main form, which
    // the next line confirms.
    s.app.CreateForm(second);
    ASSERT_EQ(s.app.MainForm(), s.form);
    s.form->Show();
    second->Show();

    second->Close();

    EXPECT_FALSE(s.app.Terminated());
    EXPECT_FALSE(second->Visible);
    EXPECT_FALSE(s.backend.WindowOf(*second).Mapped());
    EXPECT_TRUE(s.Window().Mapped());
}

TEST(FormClose, TheWindowManagersCloseRequestFollowsTheSameRule) {
    SampleApp s;
    SampleForm* second = nullptr;
    s.app.CreateForm(second);
    s.form->Show();
    second->Show();
    // The window manager's close request takes the same path as Close: the second form only hides,
    // and the main form's request terminates.
    second->CloseRequested();
    EXPECT_FALSE(s.backend.WindowOf(*second).Mapped());
    EXPECT_FALSE(s.app.Terminated());
    s.form->CloseRequested();
    EXPECT_TRUE(s.app.Terminated());
}

} // namespace
