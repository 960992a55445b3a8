/*
 * Covers two ways of picking a screen colour. Holding any button on the swatch turns on Timer1,
 * whose ticks copy the pixel read into the swatch as a preview; the release then picks that
 * preview into colorbox2 and the five codes. Moving over the strip previews the pixel at once, and
 * a left click on it picks. Tests set screenPixel to choose what a screen read returns and call
 * backend.Advance to fire ticks. They then check the preview, the pick, the codes and whether the
 * timer is still on.
 */
#include "WindowsFixture.h"

namespace {

using CodeTexts = std::array<std::string, 5>;

class SamplingTest : public WindowsFixture {
  protected:
    TPoint Swatch() const { return CentreOf(Form1->colorbox); }
    TPoint Strip() const { return CentreOf(Form1->Image2); }
    // A point left of and above the form, used for moves and releases away from every control.
    static constexpr TPoint kOutside{-50, -50};
};

TEST_F(SamplingTest, QuickPressAndReleasePicksTheRestingBlackPreview) {
    Form1->colorbox2->SetBrushColor(0x00123456);
    screenPixel = 0x00ABCDEF;
    // No tick has run, so the release picks the resting black preview, not screenPixel, and it
    // replaces the earlier 0x00123456.
    LeftClick(Form1, Swatch());
    EXPECT_EQ(Form1->colorbox2->BrushColor(), clBlack);
    EXPECT_EQ(Codes(), (CodeTexts{"#000000", "0", "0", "0", "clBlack"}));
    EXPECT_FALSE(Form1->Timer1->Enabled());
}

TEST_F(SamplingTest, DragOutsidePicksTheLastTickAndResets) {
    Form1->MousePress(TMouseButton::mbLeft, ssLeft, Swatch());
    EXPECT_TRUE(Form1->Timer1->Enabled());
    screenPixel = 0x00563412;
    Form1->MouseMove(ssLeft, kOutside);
    backend.Advance(99);
    EXPECT_EQ(Form1->colorbox->BrushColor(), clBlack) << "the first tick comes after 100 ms";
    backend.Advance(1);
    EXPECT_EQ(Form1->colorbox->BrushColor(), 0x00563412);
    screenPixel = 0x00FFFFFF; // moved on after the tick: the release takes the preview
    Form1->MouseRelease(TMouseButton::mbLeft, 0, kOutside);
    // 0x00563412 is red 0x12, green 0x34 and blue 0x56, which gives #123456 and 18, 52, 86.
    EXPECT_EQ(Codes(), (CodeTexts{"#123456", "18", "52", "86", "$00563412"}));
    EXPECT_EQ(Form1->colorbox2->BrushColor(), 0x00563412);
    // After the pick the swatch is black again and no timer is left running.
    EXPECT_EQ(Form1->colorbox->BrushColor(), clBlack);
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_EQ(backend.ActiveTimers(), 0);
}

TEST_F(SamplingTest, StripPreviewsSilverAsWhiteButClickPicksSilver) {
    const struct {
        TColor pixel;
        TColor preview;
    } moves[] = {{clSilver, clWhite},
                 {0x00C0C0C1, 0x00C0C0C1},
                 {0x00BFC0C0, 0x00BFC0C0},
                 {0x00010203, 0x00010203}};
    for (const auto& m : moves) {
        screenPixel = m.pixel;
        Form1->MouseMove(0, Strip());
        EXPECT_EQ(Form1->colorbox->BrushColor(), m.preview) << std::hex << m.pixel;
    }
    screenPixel = clSilver;
    Form1->MouseMove(0, Strip());
    // The move just before the click leaves the preview white. The click reads silver again and
    // picks it, so the codes name silver.
    LeftClick(Form1, Strip());
    EXPECT_EQ(Form1->colorbox2->BrushColor(), clSilver);
    EXPECT_EQ(Codes(), (CodeTexts{"#C0C0C0", "192", "192", "192", "clSilver"}));
    EXPECT_EQ(Form1->colorbox->BrushColor(), clWhite) << "the click leaves the preview alone";
}

TEST_F(SamplingTest, StripHoldsTheMouseAfterALeftPress) {
    Form1->MousePress(TMouseButton::mbLeft, ssLeft, Strip());
    screenPixel = 0x00112233;
    Form1->MouseMove(ssLeft, kOutside);
    // After a left press the strip keeps getting moves even outside itself, so the preview follows
    // the pointer.
    EXPECT_EQ(Form1->colorbox->BrushColor(), 0x00112233) << "moves outside reach the strip";
    Form1->MouseRelease(TMouseButton::mbLeft, 0, kOutside);
    EXPECT_EQ(Form1->colorbox2->BrushColor(), clWhite) << "released outside: no pick";

    Form1->MousePress(TMouseButton::mbLeft, ssLeft, Strip());
    Form1->MouseMove(ssLeft, kOutside);
    screenPixel = 0x00445566;
    // The pixel changes after the last move, and the pick gets the new value, so the strip reads
    // the screen at release time.
    Form1->MouseRelease(TMouseButton::mbLeft, 0, Strip());
    EXPECT_EQ(Form1->colorbox2->BrushColor(), 0x00445566) << "back inside: one pick";
}

TEST_F(SamplingTest, RightAndMiddleClicksOnTheStripPickNothing) {
    for (TMouseButton button : {TMouseButton::mbRight, TMouseButton::mbMiddle}) {
        screenPixel = 0x00654321;
        Form1->MousePress(button, 0, Strip());
        Form1->MouseRelease(button, 0, Strip());
        EXPECT_EQ(Form1->colorbox2->BrushColor(), clWhite);
    }
}

TEST_F(SamplingTest, DoubleClickOnTheStripPicksOnce) {
    int picks = 0;
    auto click = Form1->Image2->OnClick;
    // The wrapper counts calls and then runs the original handler, so the pick still happens; the
    // ssDouble click must not run it again.
    Form1->Image2->OnClick = [&](TObject* s) {
        ++picks;
        click(s);
    };
    LeftClick(Form1, Strip());
    LeftClick(Form1, Strip(), ssDouble);
    EXPECT_EQ(picks, 1);
}

TEST_F(SamplingTest, RightPressSamplesOnAfterAReleaseElsewhere) {
    Form1->MousePress(TMouseButton::mbRight, ssRight, Swatch());
    Form1->MouseRelease(TMouseButton::mbRight, 0, kOutside);
    // A right press turns the timer on, and releasing it outside the swatch leaves it on, so three
    // ticks in 300 ms keep updating the preview.
    EXPECT_TRUE(Form1->Timer1->Enabled()) << "the release went elsewhere; sampling goes on";
    screenPixel = 0x00332211;
    backend.Advance(300);
    EXPECT_EQ(Form1->colorbox->BrushColor(), 0x00332211);
    // A later middle press and release on the swatch ends the hold and picks the ticked preview.
    Form1->MousePress(TMouseButton::mbMiddle, ssMiddle, Swatch());
    Form1->MouseRelease(TMouseButton::mbMiddle, 0, Swatch());
    EXPECT_EQ(Form1->colorbox2->BrushColor(), 0x00332211);
    EXPECT_FALSE(Form1->Timer1->Enabled());
}

TEST_F(SamplingTest, OtherButtonWhileHeldPicksAtOnceAndLeftReleasePicksBlack) {
    Form1->MousePress(TMouseButton::mbLeft, ssLeft, Swatch());
    screenPixel = 0x00ABCDEF;
    backend.Advance(100);
    Form1->MousePress(TMouseButton::mbRight, ssLeft | ssRight, kOutside);
    Form1->MouseRelease(TMouseButton::mbRight, ssLeft, kOutside);
    // The right press while left is held picks the ticked 0x00ABCDEF at once and stops the timer.
    // The left release that follows picks black.
    EXPECT_EQ(Form1->colorbox2->BrushColor(), 0x00ABCDEF);
    EXPECT_FALSE(Form1->Timer1->Enabled());
    Form1->MouseRelease(TMouseButton::mbLeft, 0, kOutside);
    EXPECT_EQ(Form1->colorbox2->BrushColor(), clBlack);
}

TEST_F(SamplingTest, DoubleClickOnTheSwatchMakesTwoPicks) {
    int picks = 0;
    auto up = Form1->colorbox->OnMouseUp;
    // Unlike the strip's click, this mouse-up handler runs for both clicks, and both pick the
    // untouched black preview.
    Form1->colorbox->OnMouseUp = [&](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        ++picks;
        up(s, b, sh, x, y);
    };
    LeftClick(Form1, Swatch());
    LeftClick(Form1, Swatch(), ssDouble);
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(Form1->colorbox2->BrushColor(), clBlack);
}

TEST_F(SamplingTest, WhileTheSwatchHoldsTheMouseTheStripRunsNoHandler) {
    Form1->MousePress(TMouseButton::mbLeft, ssLeft, Swatch());
    screenPixel = clSilver;
    // While the swatch holds the mouse, moving over the strip runs none of the strip's handlers,
    // so the strip's silver-as-white preview never applies.
    Form1->MouseMove(ssLeft, Strip());
    EXPECT_EQ(Form1->colorbox->BrushColor(), clBlack);
    backend.Advance(100);
    EXPECT_EQ(Form1->colorbox->BrushColor(), clSilver) << "a tick keeps silver as read";
    Form1->MouseRelease(TMouseButton::mbLeft, 0, Strip());
    EXPECT_EQ(Form1->delphi->Text(), "clSilver");
}

TEST_F(SamplingTest, RefusedTimerShowsTheErrorBoxAndEndsTheHold) {
    // A count of 0 makes the backend refuse the timer that the press asks for.
    backend.TimersLeft = 0;
    Form1->colorbox2->SetBrushColor(0x00123456);
    Form1->MousePress(TMouseButton::mbLeft, ssLeft, Swatch());
    ASSERT_EQ(backend.ErrorBoxes().size(), 1u);
    EXPECT_EQ(backend.ErrorBoxes()[0].caption, "Tincturo");
    EXPECT_EQ(backend.ErrorBoxes()[0].text, "Not enough timers available.");
    // The refused hold reports once, drops capture, and picks the resting black preview.
    EXPECT_EQ(Form1->CaptureControl(), nullptr);
    EXPECT_EQ(Form1->colorbox2->BrushColor(), clBlack) << "the cancelled hold picks the preview";
    EXPECT_FALSE(Form1->Timer1->Enabled());
    backend.TimersLeft = -1;
    Form1->MouseRelease(TMouseButton::mbLeft, 0, Swatch());
    EXPECT_EQ(backend.ErrorBoxes().size(), 1u) << "the program goes on";
}

TEST_F(SamplingTest, UnreadablePixelIsNeverShownOrPicked) {
    Form1->MouseMove(0, Strip());
    screenPixel = 0x00224466;
    Form1->MouseMove(0, Strip());
    // An unreadable read must leave the strip's preview at 0x00224466.
    screenPixel = clUnreadablePixel;
    Form1->MouseMove(0, Strip());
    EXPECT_EQ(Form1->colorbox->BrushColor(), 0x00224466) << "the preview keeps the last colour";
    LeftClick(Form1, Strip());
    EXPECT_EQ(Form1->colorbox2->BrushColor(), clWhite) << "nothing picked";
    EXPECT_EQ(Codes(), (CodeTexts{"#000000", "0", "0", "0", "clBlack"}));
    Form1->MousePress(TMouseButton::mbLeft, ssLeft, Swatch());
    // Five unreadable ticks on the swatch still leave the preview at 0x00224466, and the release
    // picks it.
    backend.Advance(500);
    Form1->MouseRelease(TMouseButton::mbLeft, 0, kOutside);
    EXPECT_EQ(Form1->colorbox2->BrushColor(), 0x00224466);
}

} // namespace
