/*
 * Tests the accessibility notices the toolkit sends for the sample form. RecordingObserver
 * installs itself on construction and removes itself on destruction. It appends each notice to the
 * form's Log, where the form's own handler entries also land, so the order of notices and handlers
 * can be checked. Each test creates the observer after setting the form up and then clears the
 * log, so only the step under test is recorded. The tests cover focus and window order, a slider's
 * value, an edit field's text and caret notices, limits on edits made through accessibility, and
 * when a control counts as showing.
 */
#include "tests/unit/toolkit/SampleForm.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Writes each notice as one line, with what the control reads at that moment, into the form's
// log, so notices stand in order with the handlers around them.
class RecordingObserver : public TAccessObserver {
  public:
    explicit RecordingObserver(std::vector<std::string>& log) : log_(log) {
        Accessibility::SetObserver(this);
    }
    ~RecordingObserver() override { Accessibility::SetObserver(nullptr); }

    void StateChanged(TControl& c, TAccessState state, bool on) override {
        // The notice records the state bit as the control reads it now. A mismatch with the
        // announced value is marked in the log line.
        const bool reads = (c.AccessStates() & state) != 0;
        log_.push_back(c.Name + " state " + std::to_string(state) + (on ? " on" : " off") +
                       (reads == on ? "" : " (reads otherwise)"));
    }
    void WindowActivated(TForm& form, bool active) override {
        log_.push_back(form.Name + (active ? " activate" : " deactivate"));
    }
    void NameChanged(TControl& c) override { log_.push_back(c.Name + " name " + c.AccessName()); }
    void DescriptionChanged(TControl& c) override {
        log_.push_back(c.Name + " description " + c.AccessDescription());
    }
    void ValueChanged(TControl& c) override {
        log_.push_back(c.Name + " value " +
                       std::to_string(static_cast<int>(c.AccessValue()->Current)));
    }
    void TextInserted(TControl& c, std::size_t at, std::string_view text) override {
        log_.push_back(c.Name + " insert " + std::to_string(at) + " " + std::string(text));
    }
    void TextDeleted(TControl& c, std::size_t at, std::string_view text) override {
        log_.push_back(c.Name + " delete " + std::to_string(at) + " " + std::string(text));
    }
    void CaretMoved(TControl& c, std::size_t at) override {
        log_.push_back(c.Name + " caret " + std::to_string(at));
    }
    void SelectionChanged(TControl& c) override { log_.push_back(c.Name + " selection"); }

  private:
    std::vector<std::string>& log_;
};

const std::string kFocused = " state " + std::to_string(asFocused);

TEST(Accessibility, TheFocusIsLostOnTheOldControlBeforeTheNewGainsItEachReadableAsTold) {
    SampleApp s;
    s.form->Show();
    RecordingObserver observer(s.form->Log);
    s.form->Log.clear();

    // The expected log shows this moves the focus from Entry to Slider.
    s.form->FocusNext(false);
    s.form->WindowFocusChanged(false);
    s.form->WindowFocusChanged(true);

    const std::string active = " state " + std::to_string(asActive);
    // Losing the window drops the control's focus before the window's active state and the
    // deactivate notice. Regaining it reverses that order.
    EXPECT_EQ(s.form->Log, (std::vector<std::string>{
                               "Entry" + kFocused + " off", "Slider" + kFocused + " on",
                               "Slider" + kFocused + " off", "SampleForm" + active + " off",
                               "SampleForm deactivate", "SampleForm activate",
                               "SampleForm" + active + " on", "Slider" + kFocused + " on"}));
}

TEST(Accessibility, ASliderTellsItsValueBeforeItsHandlerRuns) {
    SampleApp s;
    s.form->Show();
    RecordingObserver observer(s.form->Log);
    s.form->Log.clear();

    s.form->Slider->SetPosition(42);

    // The value notice must come before the form's change handler logs its own entry.
    EXPECT_EQ(s.form->Log, (std::vector<std::string>{"Slider value 42", "Slider.change 42"}));
}

struct EditCase {
    const char* name;
    std::string before;
    std::size_t caret;
    TKeyEvent key;
    std::vector<std::string> notices;
};

TEST(Accessibility, AFieldTellsWhatEachKeyDeletedInsertedAndWhereTheCaretWent) {
    // "é" is two bytes, so offsets count bytes. Inserting it at 2 moves the caret to 4, and
    // backspacing at 3 in "aéb" deletes from byte 1. A caret move alone sends no text notice, and
    // Delete still reports the caret though it stays at 1.
    const EditCase cases[] = {
        {"typing in the middle",
         "#0000",
         2,
         {.Key = TKey::kOther, .Text = "é"},
         {"Entry insert 2 é", "Entry caret 4"}},
        {"backspace over a two-byte letter",
         "aéb",
         3,
         {.Key = TKey::kBackSpace, .Text = ""},
         {"Entry delete 1 é", "Entry caret 1"}},
        {"a caret move only", "abc", 3, {.Key = TKey::kLeft, .Text = ""}, {"Entry caret 2"}},
        {"delete ahead of the caret",
         "abc",
         1,
         {.Key = TKey::kDelete, .Text = ""},
         {"Entry delete 1 b", "Entry caret 1"}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        SampleApp s;
        s.form->Show();
        s.form->Entry->SetText(c.before);
        // A collapsed selection places the caret.
        s.form->Entry->SetAccessSelection(c.caret, c.caret);
        RecordingObserver observer(s.form->Log);
        s.form->Log.clear();

        s.form->KeyDown(c.key);

        EXPECT_EQ(s.form->Log, c.notices);
    }
}

TEST(Accessibility, AClientEditsAFieldOnlyWhileTheMouseCouldAndNoMoreThanAPaste) {
    SampleApp s;
    // The text is ten bytes longer than a paste may carry.
    const std::string huge(TEdit::kPasteRoomBytes + 10, '7');
    // Edits through accessibility are refused until the window is shown.
    EXPECT_FALSE(s.form->Entry->ReplaceAccessText(0, 0, "x")) << "the window is not shown";
    EXPECT_FALSE(s.form->Slider->SetAccessValue(9)) << "the window is not shown";

    s.form->Show();
    EXPECT_TRUE(s.form->Entry->ReplaceAccessText(0, s.form->Entry->Text().size(), huge));
    // The replacement is accepted but cut to kPasteRoomBytes.
    EXPECT_EQ(s.form->Entry->Text().size(), TEdit::kPasteRoomBytes);
    // An out-of-range value is accepted and clamped, here to position 255. NaN is refused.
    EXPECT_TRUE(s.form->Slider->SetAccessValue(1e300));
    EXPECT_EQ(s.form->Slider->Position(), 255);
    EXPECT_FALSE(s.form->Slider->SetAccessValue(std::numeric_limits<double>::quiet_NaN()));

    s.form->Slider->Visible = false;
    // A hidden control refuses the value and keeps its old position.
    EXPECT_FALSE(s.form->Slider->SetAccessValue(3));
    EXPECT_EQ(s.form->Slider->Position(), 255);
}

TEST(Accessibility, ShowingNeedsAMappedWindowAndAVisiblePart) {
    SampleApp s;
    EXPECT_FALSE(s.form->Slider->Showing());
    s.form->Show();
    EXPECT_TRUE(s.form->Slider->Showing());
    // Moved out of its parent's client area: visible, but nothing of it shows.
    s.form->NestedEdit->SetBounds(500, 500, 10, 10);
    // The visible state stays set even though Showing is false.
    EXPECT_TRUE((s.form->NestedEdit->AccessStates() & asVisible) != 0);
    EXPECT_FALSE(s.form->NestedEdit->Showing());
    s.form->Hide();
    EXPECT_FALSE(s.form->Slider->Showing());
}

} // namespace
