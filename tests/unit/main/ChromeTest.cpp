/*
 * Exercises both windows' chrome through WindowsFixture, with the main window maximised. It covers
 * the status caption that follows the control under the pointer, and panel buttons that look
 * pressed while held but act only on a left release over themselves. It also covers the two
 * closers that terminate the application, the icon that starts a window drag only on a left-held
 * move, and the about window's placement, closers, link and painting. Events go straight to each
 * form's MousePress, MouseMove and MouseRelease. HeadlessWindow reports repaints, raises, moves
 * and pixels.
 */
#include "WindowsFixture.h"

#include "about/ProductTexts.h"

namespace {

class ChromeTest : public WindowsFixture {
  protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        // Every coordinate and pixel check below assumes the maximised layout.
        Maximise();
    }
    HeadlessWindow& Window1() { return backend.WindowOf(*Form1); }
    HeadlessWindow& Window2() { return backend.WindowOf(*Form2); }
    // A held panel button has an empty outer bevel and a lowered inner one, while the resting look
    // has no outer bevel and a raised inner one. A panel with any other mix counts as neither.
    static bool Pressed(const TPanel* p) {
        return p->BevelOuter() == TBevelCut::bvSpace && p->BevelInner() == TBevelCut::bvLowered;
    }
    static bool Released(const TPanel* p) {
        return p->BevelOuter() == TBevelCut::bvNone && p->BevelInner() == TBevelCut::bvRaised;
    }
};

TEST_F(ChromeTest, StatusTextFollowsTheControlUnderThePointer) {
    const struct {
        TControl* control;
        std::string text;
    } rows[] = {
        {Form1->main, "Welcome to Tincturo"},
        {Form1->html, "HTML Color Code"},
        {Form1->Panel4, "Welcome to Tincturo"},
        {Form1->delphi, "Delphi Color Code"},
        {Form1->Label4, "Welcome to Tincturo"},
        {Form1->r, "RGB: Red Color Value"},
        {Form1->Label5, "Welcome to Tincturo"},
        {Form1->g, "RGB: Green Color Value"},
        {Form1->Label9, "Welcome to Tincturo"},
        {Form1->b, "RGB: Blue Color Value"},
        {Form1->Image1, "Click here to drag Tincturo"},
        {Form1->Label7, ProductTexts::kWebAddress},
        {Form1->about, "About Tincturo"},
        {Form1->Label6, ProductTexts::kWebAddress},
        {Form1->exit, "You don't want to exit, do you?"},
        {Form1->colorbox, "Drag this to retrieve color code"},
        {Form1->Label8, "You don't want to exit, do you?"},
        // Controls without a status handler keep the last text.
        {Form1->GroupBox2, "You don't want to exit, do you?"},
        {Form1->redscroll, "You don't want to exit, do you?"},
        {Form1->colorbox2, "You don't want to exit, do you?"},
        {Form1->Image2, "You don't want to exit, do you?"},
        {Form1->Panel5, "You don't want to exit, do you?"},
        {Form1->status, "You don't want to exit, do you?"},
    };
    for (const auto& row : rows) {
        const TRect r = row.control->VisibleRectInForm();
        // A corner point: the centre of a container may lie on one of its children.
        const TPoint at = row.control == Form1->GroupBox2 ? TPoint{r.Left + 2, r.Bottom() - 3}
                          : row.control == Form1->Panel5  ? TPoint{r.Left + 1, r.Top + 1}
                                                          : CentreOf(row.control);
        // The assertion stops at the first row whose point lands on another control, since that
        // row's caption would then prove nothing.
        ASSERT_EQ(Form1->EventTarget(at), row.control) << row.control->Name;
        // Rows run in order, and controls without a handler keep the previous text. That is why
        // the trailing rows all expect the text Label8 set.
        Form1->MouseMove(0, at);
        EXPECT_EQ(Form1->status->Caption(), row.text) << row.control->Name;
    }
}

TEST_F(ChromeTest, SameStatusTextRepaintsNothing) {
    // Paint clears the pending repaint, so NeedsPaint stays false only if setting the same caption
    // a second time invalidates nothing.
    Form1->MouseMove(0, CentreOf(Form1->html));
    Window1().Paint();
    Form1->MouseMove(0, CentreOf(Form1->html));
    EXPECT_FALSE(Window1().NeedsPaint());
}

TEST_F(ChromeTest, AboutClickShowsTheAboutWindowAndEndsReleased) {
    EXPECT_TRUE(Released(Form1->about));
    Form1->MousePress(TMouseButton::mbLeft, ssLeft, CentreOf(Form1->about));
    EXPECT_TRUE(Pressed(Form1->about));
    // Leaving the button while it is held keeps the pressed look; the release back at the centre
    // is what opens the about window.
    Form1->MouseMove(ssLeft, {0, 0});
    EXPECT_TRUE(Pressed(Form1->about)) << "the look does not follow the pointer";
    Form1->MouseMove(ssLeft, CentreOf(Form1->about));
    Form1->MouseRelease(TMouseButton::mbLeft, 0, CentreOf(Form1->about));
    EXPECT_TRUE(Form2->Visible);
    EXPECT_TRUE(Released(Form1->about));
}

TEST_F(ChromeTest, SlideOffReleaseDoesNothingButRelease) {
    // Releasing at (5, 5), away from both buttons, must restore the resting look without opening
    // the about window or ending the program.
    for (TPanel* button : {Form1->about, Form1->exit}) {
        Form1->MousePress(TMouseButton::mbLeft, ssLeft, CentreOf(button));
        Form1->MouseMove(ssLeft, {5, 5});
        Form1->MouseRelease(TMouseButton::mbLeft, 0, {5, 5});
        EXPECT_TRUE(Released(button)) << button->Name;
    }
    EXPECT_FALSE(Form2->Visible);
    EXPECT_FALSE(application.Terminated());
}

TEST_F(ChromeTest, RightAndMiddlePressesLookPressedButDoNothing) {
    for (TMouseButton button : {TMouseButton::mbRight, TMouseButton::mbMiddle}) {
        // These presses carry shift state 0 because left is not held. The bevel still changes, but
        // no action runs.
        Form1->MousePress(button, 0, CentreOf(Form1->exit));
        EXPECT_TRUE(Pressed(Form1->exit));
        Form1->MouseRelease(button, 0, CentreOf(Form1->exit));
        EXPECT_TRUE(Released(Form1->exit));
    }
    EXPECT_FALSE(application.Terminated());
}

TEST_F(ChromeTest, DoubleClickOnAboutDoesNotRaiseAgain) {
    LeftClick(Form1, CentreOf(Form1->about));
    const int raised = Window2().RaiseCount();
    // A click flagged ssDouble must not raise the open about window again, while the plain click
    // after it raises it once more.
    LeftClick(Form1, CentreOf(Form1->about), ssDouble);
    EXPECT_EQ(Window2().RaiseCount(), raised);
    LeftClick(Form1, CentreOf(Form1->about));
    EXPECT_EQ(Window2().RaiseCount(), raised + 1) << "a single click brings it to the front";
}

// Each closer gets a fresh program: once one has ended it, a second click would prove nothing.
class ExitTest : public ChromeTest, public testing::WithParamInterface<const char*> {
  protected:
    TControl* Closer() const {
        // Both arms are cast so the conditional has the single type TControl*.
        return std::string(GetParam()) == "exit" ? static_cast<TControl*>(Form1->exit)
                                                 : static_cast<TControl*>(Form1->Label8);
    }
};

TEST_P(ExitTest, EndsTheProgramWithoutHidingTheMainWindowFirst) {
    ASSERT_FALSE(application.Terminated());
    LeftClick(Form1, CentreOf(Closer()));
    EXPECT_TRUE(application.Terminated());
    // The click terminates the application while the main form is still shown.
    EXPECT_TRUE(Form1->Visible);
}

INSTANTIATE_TEST_SUITE_P(Closers, ExitTest, testing::Values("exit", "Label8"));

TEST_F(ChromeTest, IconDragStartsOnlyOnALeftHeldMove) {
    const TPoint icon = CentreOf(Form1->Image1);
    Form1->MouseMove(0, icon);
    // The right press, right-held move and plain left click must leave the main window unmoved.
    Form1->MousePress(TMouseButton::mbRight, ssRight, icon);
    Form1->MouseMove(ssRight, {icon.X + 5, icon.Y});
    Form1->MouseRelease(TMouseButton::mbRight, 0, icon);
    LeftClick(Form1, icon);
    EXPECT_EQ(Window1().MoveCount(), 0);
    Form1->MousePress(TMouseButton::mbLeft, ssLeft, icon);
    // A left press followed by any move counts one move, even with shift and right also held, and
    // the window manager then holds the pointer instead of a control.
    Form1->MouseMove(ssLeft | ssShift | ssRight, {icon.X + 5, icon.Y + 5});
    EXPECT_EQ(Window1().MoveCount(), 1);
    EXPECT_EQ(Form1->CaptureControl(), nullptr) << "the window manager takes the pointer";
    EXPECT_EQ(Window2().MoveCount(), 0);
}

TEST_F(ChromeTest, LeftPressOnTheStripBackgroundDoesNotDragFromTheIcon) {
    const TRect strip = Form1->Panel4->VisibleRectInForm();
    // The press lands on Panel4's background, 20 pixels in from its right edge. The later move
    // over the icon therefore starts no drag, and the status still shows the strip's text.
    Form1->MousePress(TMouseButton::mbLeft, ssLeft, {strip.Right() - 20, strip.Bottom() - 4});
    Form1->MouseMove(ssLeft, CentreOf(Form1->Image1));
    EXPECT_EQ(Window1().MoveCount(), 0);
    EXPECT_EQ(Form1->status->Caption(), "Welcome to Tincturo");
}

TEST_F(ChromeTest, AboutWindowOkayXAndCloseHideItWhereItWas) {
    LeftClick(Form1, CentreOf(Form1->about));
    // Centring the 186 by 178 about window in 1024 by 768 gives (419, 295).
    const TPoint centred{(1024 - 186) / 2, (768 - 178) / 2};
    EXPECT_EQ(Window2().Position(), centred) << "borderless: no frame in the outer size";
    LeftClick(Form2, CentreOf(Form2->exit));
    EXPECT_FALSE(Form2->Visible);
    EXPECT_TRUE(Released(Form2->exit));
    Window2().MoveTo(10, 20); // where the user dragged it
    LeftClick(Form1, CentreOf(Form1->about));
    EXPECT_EQ(Window2().Position(), (TPoint{10, 20})) << "not centred again";
    // Label8 on the about window closes it too, and a close request from the window manager hides
    // it without ending the program.
    LeftClick(Form2, CentreOf(Form2->Label8));
    EXPECT_FALSE(Form2->Visible);
    LeftClick(Form1, CentreOf(Form1->about));
    Form2->CloseRequested();
    EXPECT_FALSE(Form2->Visible);
    EXPECT_FALSE(application.Terminated());
}

TEST_F(ChromeTest, AboutWindowLinkIconAndOkayRules) {
    LeftClick(Form1, CentreOf(Form1->about));
    // Clicking Panel7 adds the web address to the fixture's opened list exactly once and keeps the
    // window open. The target under that point must show the hand cursor.
    LeftClick(Form2, CentreOf(Form2->Panel7));
    EXPECT_EQ(opened, std::vector<std::string>{ProductTexts::kWebAddress});
    EXPECT_TRUE(Form2->Visible);
    EXPECT_EQ(Form2->EventTarget(CentreOf(Form2->Panel7))->Cursor, TCursor::crHandPoint);

    Form2->MousePress(TMouseButton::mbRight, ssRight, CentreOf(Form2->exit));
    Form2->MouseRelease(TMouseButton::mbRight, 0, CentreOf(Form2->exit));
    EXPECT_TRUE(Form2->Visible) << "a right click never closes";
    Form2->MousePress(TMouseButton::mbLeft, ssLeft, CentreOf(Form2->exit));
    // The release at (-5, -5) is outside the button, so nothing closes and only the bevel returns
    // to rest.
    Form2->MouseRelease(TMouseButton::mbLeft, 0, {-5, -5});
    EXPECT_TRUE(Form2->Visible) << "released outside";
    EXPECT_TRUE(Released(Form2->exit));

    Form2->MousePress(TMouseButton::mbLeft, ssLeft, CentreOf(Form2->Image1));
    // Dragging the about window's icon moves that window once and leaves the main window where it
    // is.
    Form2->MouseMove(ssLeft, {100, 100});
    EXPECT_EQ(Window2().MoveCount(), 1);
    EXPECT_EQ(Window1().MoveCount(), 0);
}

TEST_F(ChromeTest, MaximisedWindowPaintsTheDecoratedPanel) {
    RgbCanvas& canvas = Window1().Paint();
    const TRect main = Form1->main->BoundsInForm();
    // In the maximised layout the main panel sits at (456, 48). Its right and bottom edges paint
    // black, while its top-left corner paints white.
    EXPECT_EQ(main.Left, 456);
    EXPECT_EQ(main.Top, 48);
    EXPECT_EQ(canvas.Pixel(main.Right(), main.Top + 10), 0x000000u) << "Shape1's right line";
    EXPECT_EQ(canvas.Pixel(main.Left + 10, main.Bottom()), 0x000000u) << "Shape1's bottom line";
    EXPECT_EQ(canvas.Pixel(main.Left, main.Top), 0xFFFFFFu) << "main's raised ring";
    const TRect strip = Form1->Panel4->BoundsInForm();
    EXPECT_EQ(canvas.Pixel(strip.Left + 2, strip.Bottom() - 4), 0x336699u);
    // Shrinking the client to 299 by 161 cuts the about button off, so a point at its old centre
    // now hits the form itself.
    Form1->ClientResized(299, 161);
    EXPECT_EQ(Form1->EventTarget(CentreOf(Form1->about)), Form1) << "cut off again";
}

} // namespace
