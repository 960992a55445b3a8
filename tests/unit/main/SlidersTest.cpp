/*
 * Checks the three colour sliders and the five code texts. Each slider's change handler rebuilds
 * colorbox2 and every text from all three positions, and steps that cannot move a slider raise
 * nothing. A pick moves red, then green, then blue. RecordRefreshes wraps each OnChange so a test
 * can compare the colour and texts after every handler run. Each wrapper keeps the handler it
 * replaced, so the wrapping must be undone before it is done again.
 */
#include "WindowsFixture.h"

#include "colour/ColorCodes.h"

namespace {

using CodeTexts = std::array<std::string, 5>;

class SlidersTest : public WindowsFixture {
  protected:
    // Records the current colour and the five texts each time a slider handler has run.
    void RecordRefreshes() {
        for (TScrollBar* bar : {Form1->redscroll, Form1->greenscroll, Form1->bluescroll}) {
            auto handler = bar->OnChange;
            bar->OnChange = [this, handler](TObject* sender) {
                // The record is taken after the wrapped handler, so it shows the state that
                // handler left.
                handler(sender);
                refreshes.push_back({Form1->colorbox2->BrushColor(), Codes()});
            };
        }
    }
    struct Refresh {
        TColor color;
        CodeTexts codes;
        // Defaulted equality lets EXPECT_EQ compare whole sequences of refreshes.
        bool operator==(const Refresh&) const = default;
    };
    std::vector<Refresh> refreshes;
};

TEST_F(SlidersTest, StartsWithWhiteSwatchButBlackCodes) {
    // The swatch starts white while the codes and sliders say black; the two disagree until the
    // first refresh.
    EXPECT_EQ(Form1->colorbox2->BrushColor(), clWhite);
    EXPECT_EQ(Codes(), (CodeTexts{"#000000", "0", "0", "0", "clBlack"}));
    for (TScrollBar* bar : {Form1->redscroll, Form1->greenscroll, Form1->bluescroll}) {
        EXPECT_EQ(bar->Position(), 0);
    }
    EXPECT_EQ(Form1->colorbox->BrushColor(), clBlack);
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_EQ(Form1->status->Caption(), "Welcome to Tincturo");
}

TEST_F(SlidersTest, FirstRightArrowStepMixesFromAllThreeSliders) {
    Form1->redscroll->Scroll(TScrollRequest::LineUp);
    // LineUp raises red from 0 to 1, and red sits in the low byte, so the colour is 0x00000001.
    EXPECT_EQ(Form1->colorbox2->BrushColor(), 0x00000001);
    EXPECT_EQ(Codes(), (CodeTexts{"#010000", "1", "0", "0", "$00000001"}));
}

TEST_F(SlidersTest, MixesNamedColors) {
    const struct {
        int red, green, blue;
        CodeTexts codes;
    } cases[] = {
        {128, 0, 0, {"#800000", "128", "0", "0", "clMaroon"}},
        {192, 192, 192, {"#C0C0C0", "192", "192", "192", "clSilver"}},
        {255, 255, 255, {"#FFFFFF", "255", "255", "255", "clWhite"}},
    };
    for (const auto& c : cases) {
        Form1->redscroll->SetPosition(c.red);
        Form1->greenscroll->SetPosition(c.green);
        Form1->bluescroll->SetPosition(c.blue);
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(Form1->colorbox2->BrushColor(), MixColor(c.red, c.green, c.blue));
    }
}

TEST_F(SlidersTest, NoEventAtTheEndsOfTheRange) {
    RecordRefreshes();
    // LineDown at 0, and LineUp or PageUp at 255, leave the position where it is and raise no
    // change. PageDown moves by one, from 255 to 254.
    Form1->redscroll->Scroll(TScrollRequest::LineDown);
    EXPECT_TRUE(refreshes.empty()) << "a step left at 0 must raise nothing";
    Form1->redscroll->Scroll(TScrollRequest::ToEnd);
    ASSERT_EQ(refreshes.size(), 1u);
    Form1->redscroll->Scroll(TScrollRequest::LineUp);
    Form1->redscroll->Scroll(TScrollRequest::PageUp);
    EXPECT_EQ(refreshes.size(), 1u) << "steps right at 255 must raise nothing";
    Form1->redscroll->Scroll(TScrollRequest::PageDown);
    EXPECT_EQ(Form1->redscroll->Position(), 254) << "a trough click steps by one";
}

TEST_F(SlidersTest, GreenThumbDragRefreshesAtEveryNewPosition) {
    Form1->redscroll->SetPosition(10);
    Form1->bluescroll->SetPosition(20);
    RecordRefreshes();
    for (int position = 0; position <= 255; ++position) {
        Form1->greenscroll->Scroll(TScrollRequest::Track, position);
    }
    Form1->greenscroll->Scroll(TScrollRequest::ThumbDone, 255);
    Form1->greenscroll->Scroll(TScrollRequest::EndScroll);
    // Tracking from 0 to 255 changes the position 255 times, and the ThumbDone and EndScroll at
    // 255 add nothing.
    EXPECT_EQ(refreshes.size(), 255u) << "position 0 is no change; 1..255 are";
    EXPECT_EQ(Form1->colorbox2->BrushColor(), MixColor(10, 255, 20));
    // Red 10, green 255 and blue 20 give #0AFF14, and $0014FF0A with blue in the high byte.
    EXPECT_EQ(Codes(), (CodeTexts{"#0AFF14", "10", "255", "20", "$0014FF0A"}));
}

// A pick moves red, then green, then blue; each changed slider refreshes everything from the
// positions as they stand.
TEST_F(SlidersTest, PickCascadeRefreshesOncePerChangedSlider) {
    const struct {
        int before[3];
        TColor picked;
        std::vector<Refresh> steps;
    } cases[] = {
        {{0, 0, 0},
         0x00563412,
         {{0x00000012, {"#120000", "18", "0", "0", "$00000012"}},
          {0x00003412, {"#123400", "18", "52", "0", "$00003412"}},
          {0x00563412, {"#123456", "18", "52", "86", "$00563412"}}}},
        {{255, 0, 0}, 0x000080FF, {{0x000080FF, {"#FF8000", "255", "128", "0", "$000080FF"}}}},
        {{200, 100, 50}, 0x00326400, {{0x00326400, {"#006432", "0", "100", "50", "$00326400"}}}},
        {{10, 20, 30}, 0x001E140A, {}},
    };
    for (const auto& c : cases) {
        refreshes.clear();
        Form1->redscroll->SetPosition(c.before[0]);
        Form1->greenscroll->SetPosition(c.before[1]);
        Form1->bluescroll->SetPosition(c.before[2]);
        RecordRefreshes();
        screenPixel = c.picked;
        // Image2Click is called directly, so the pick reads screenPixel without any mouse events.
        Form1->Image2Click(Form1->Image2);
        EXPECT_EQ(refreshes, c.steps) << "picking " << std::hex << c.picked;
        const TRgb rgb = SplitColor(c.picked);
        EXPECT_EQ(Form1->colorbox2->BrushColor(), c.picked);
        EXPECT_EQ(Form1->redscroll->Position(), rgb.red);
        EXPECT_EQ(Form1->greenscroll->Position(), rgb.green);
        EXPECT_EQ(Form1->bluescroll->Position(), rgb.blue);
        EXPECT_EQ(Codes()[0], ColorToHtmlCode(c.picked));
        EXPECT_EQ(Codes()[4], ColorToDelphiCode(c.picked));
        for (TScrollBar* bar : {Form1->redscroll, Form1->greenscroll, Form1->bluescroll}) {
            // Without this reset, the next RecordRefreshes would wrap the current wrapper and
            // record every change twice. Plain forwarders to the form's own change methods are put
            // back instead.
            bar->OnChange = nullptr; // unwrap before the next case wraps again
        }
        Form1->redscroll->OnChange = [](TObject* s) { Form1->redscrollChange(s); };
        Form1->greenscroll->OnChange = [](TObject* s) { Form1->greenscrollChange(s); };
        Form1->bluescroll->OnChange = [](TObject* s) { Form1->bluescrollChange(s); };
    }
}

TEST_F(SlidersTest, TypedTextStaysUntilTheNextRefreshThatDiffers) {
    LeftClick(Form1, CentreOf(Form1->html));
    // After the ctrl press with letter a and the five typed letters, the field must hold exactly
    // hello.
    Form1->KeyDown({.Key = TKey::kOther, .Letter = U'a', .Text = "", .Shift = ssCtrl});
    for (const char* letter : {"h", "e", "l", "l", "o"}) {
        Form1->KeyDown({.Key = TKey::kOther, .Letter = 0, .Text = letter, .Shift = 0});
    }
    ASSERT_EQ(Form1->html->Text(), "hello");
    // Setting green to 0, where it already is, raises no change, so the typed text survives.
    // Moving it to 1 refreshes every text and overwrites it.
    Form1->greenscroll->SetPosition(0);
    EXPECT_EQ(Form1->html->Text(), "hello") << "no change, no refresh";
    Form1->greenscroll->SetPosition(1);
    EXPECT_EQ(Form1->html->Text(), "#000100");
}

} // namespace
