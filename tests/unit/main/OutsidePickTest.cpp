// The swatch where the screen cannot be read: the pick goes to the outside picker (the desktop
// portal in the program), and its answer arrives later, from the event loop.
#include "WindowsFixture.h"

#include "services/OutsideColorPicker.h"

namespace {

using CodeTexts = std::array<std::string, 5>;

// A picker the test answers by hand.
class FakeOutsidePicker : public OutsideColorPicker {
  public:
    // Needed returns the public flag, so a test can send the swatch back to reading the screen.
    bool Needed() override { return needed; }
    // A pick counts as running exactly while a callback is stored, from Start until Answer.
    bool Running() const override { return static_cast<bool>(done_); }
    // Start only counts the call and keeps the callback; nothing answers until the test calls
    // Answer.
    void Start(std::function<void(const PickResult&)> done) override {
        ++starts;
        done_ = std::move(done);
    }
    // The callback is moved out and cleared before it is called. Running is therefore already
    // false inside it, and a Start made from within it keeps its new callback. A started pick is
    // required, because calling an empty std::function throws std::bad_function_call.
    void Answer(PickOutcome outcome, TColor color = clBlack, std::string message = "") {
        auto done = std::move(done_);
        done_ = nullptr;
        done(PickResult{outcome, color, std::move(message)});
    }

    // Because this defaults to true, every swatch press reaches this picker unless a test says
    // otherwise.
    bool needed = true;
    int starts = 0;

  private:
    std::function<void(const PickResult&)> done_;
};

class OutsidePickTest : public WindowsFixture {
  protected:
    void SetUp() override {
        // The pointer is assigned before the fixture's own set-up runs, so it is already in place
        // for whatever that set-up builds.
        outsidePicker = &picker;
        WindowsFixture::SetUp();
    }
    TPoint Swatch() const { return CentreOf(Form1->colorbox); }

    FakeOutsidePicker picker;
};

TEST_F(OutsidePickTest, EachButtonStartsOnePickAndItsReleasePicksNothing) {
    for (TMouseButton button :
         {TMouseButton::mbLeft, TMouseButton::mbRight, TMouseButton::mbMiddle}) {
        const int startsBefore = picker.starts;
        const CodeTexts before = Codes();
        // Only the left press carries ssLeft. Every button must still start one pick, and its
        // release must pick nothing.
        Form1->MousePress(button,
                          button == TMouseButton::mbLeft ? TShiftState{ssLeft} : TShiftState{0},
                          Swatch());
        Form1->MouseRelease(button, 0, Swatch());
        EXPECT_EQ(picker.starts, startsBefore + 1);
        EXPECT_EQ(Codes(), before) << "the release picked";
        EXPECT_EQ(Form1->colorbox2->BrushColor(), clWhite);
        EXPECT_FALSE(Form1->Timer1->Enabled()) << "the screen is sampled where it cannot be read";
        // Cancelling ends the running pick so the next button's press can start its own.
        picker.Answer(PickOutcome::Cancelled);
    }
}

TEST_F(OutsidePickTest, APressWhileAPickRunsStartsNoSecondOne) {
    LeftClick(Form1, Swatch());
    // The second click lands while the first pick is still unanswered, so the start count stays at
    // 1.
    LeftClick(Form1, Swatch());
    EXPECT_EQ(picker.starts, 1);
}

TEST_F(OutsidePickTest, APickedColorEndsAsASwatchPickDoes) {
    // The swatch is made non-black first, so the check after the pick shows it returns to black as
    // it does after a screen pick.
    Form1->colorbox->SetBrushColor(0x00ABCDEF);
    LeftClick(Form1, Swatch());
    picker.Answer(PickOutcome::Picked, 0x00996633);
    // 0x00996633 holds red 0x33, green 0x66 and blue 0x99 from the low byte up. That gives #336699
    // and slider positions 51, 102 and 153.
    EXPECT_EQ(Codes(), (CodeTexts{"#336699", "51", "102", "153", "$00996633"}));
    EXPECT_EQ(Form1->colorbox2->BrushColor(), 0x00996633);
    EXPECT_EQ(Form1->redscroll->Position(), 51);
    EXPECT_EQ(Form1->greenscroll->Position(), 102);
    EXPECT_EQ(Form1->bluescroll->Position(), 153);
    EXPECT_EQ(Form1->colorbox->BrushColor(), clBlack);
    EXPECT_TRUE(backend.ErrorBoxes().empty());
}

TEST_F(OutsidePickTest, ACancelChangesNothingAndAFailureSaysWhy) {
    Form1->colorbox2->SetBrushColor(0x00123456);
    const CodeTexts before = Codes();
    LeftClick(Form1, Swatch());
    picker.Answer(PickOutcome::Cancelled);
    EXPECT_EQ(Codes(), before);
    EXPECT_EQ(Form1->colorbox2->BrushColor(), 0x00123456);
    EXPECT_TRUE(backend.ErrorBoxes().empty());

    // A failure and a picker that ended without a colour each get one sentence: what happened.
    const struct {
        PickOutcome outcome;
        const char* message;
        const char* shown;
    } outcomes[] = {
        {PickOutcome::Failed, "no desktop portal (xdg-desktop-portal) is running",
         "No desktop portal (xdg-desktop-portal) is running."},
        {PickOutcome::EndedWithoutColor, "the desktop's colour picker ended without a colour",
         "The desktop's colour picker ended without a colour."},
        // A sentence that ends in a bracket still ends with a full stop.
        {PickOutcome::Failed, "the desktop portal offers no colour picker (none here)",
         "The desktop portal offers no colour picker (none here)."},
        {PickOutcome::Failed, "the desktop portal refused the pick (org.example.Error: no...)",
         "The desktop portal refused the pick (org.example.Error: no...)."},
    };
    // Each outcome must add exactly one error box whose text is the message with a capital letter
    // and a closing full stop. The codes and the picked colour must stay as they were.
    for (const auto& outcome : outcomes) {
        const std::size_t boxes = backend.ErrorBoxes().size();
        const CodeTexts shownBefore = Codes();
        const TColor current = Form1->colorbox2->BrushColor();
        LeftClick(Form1, Swatch());
        picker.Answer(outcome.outcome, clBlack, outcome.message);
        ASSERT_EQ(backend.ErrorBoxes().size(), boxes + 1);
        EXPECT_EQ(backend.ErrorBoxes().back().text, outcome.shown);
        EXPECT_EQ(Codes(), shownBefore);
        EXPECT_EQ(Form1->colorbox2->BrushColor(), current);
        // The swatch works again.
        LeftClick(Form1, Swatch());
        // The failure cleared the running pick, so a fresh click starts another one and its answer
        // is applied.
        EXPECT_TRUE(picker.Running());
        picker.Answer(PickOutcome::Picked, 0x00010203);
        EXPECT_EQ(Form1->colorbox2->BrushColor(), 0x00010203);
    }
}

TEST_F(OutsidePickTest, WhereTheScreenCanBeReadTheSwatchSamplesAsBefore) {
    // With the picker not needed, the swatch falls back to its timer. 100 ms of holding gives one
    // tick that reads screenPixel, the release picks it, and the picker is never started.
    picker.needed = false;
    screenPixel = 0x00563412;
    Form1->MousePress(TMouseButton::mbLeft, ssLeft, Swatch());
    backend.Advance(100);
    Form1->MouseRelease(TMouseButton::mbLeft, 0, Swatch());
    EXPECT_EQ(picker.starts, 0);
    EXPECT_EQ(Form1->colorbox2->BrushColor(), 0x00563412);
}

} // namespace
