/*
 * Tests the edit's pointer handling, painting and horizontal scrolling. Mouse tests send presses,
 * moves and releases in form coordinates on the edit's middle row. They then read the caret, the
 * anchor and what the edit offers as Primary. Paint tests render to an RgbCanvas and sample
 * pixels; scroll tests read ScrollOffset after painting. The characters used take 6 pixels each,
 * and the text area starts at x 10 with the first boundary at 11.
 */
#include "tests/unit/toolkit/EditSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr auto kLeft = TMouseButton::mbLeft;
constexpr auto kMiddle = TMouseButton::mbMiddle;

// nullopt when the backend holds no entry for the selection; otherwise the text the edit placed
// there.
std::optional<std::string> Owned(const EditScene& scene, TSelection selection) {
    const auto it = scene.backend.Selections.find(selection);
    return it != scene.backend.Selections.end() ? std::optional(it->second) : std::nullopt;
}

// The kinds of pointer step a row may take: DoublePress is a press with ssDouble set, ShiftPress
// one with ssShift.
enum class Act { Press, ShiftPress, DoublePress, MoveTo, Release };

struct MouseStep {
    Act act;
    int x; // form x; every step is on the edit's middle row
};

// On "one two three", x 25 is 2 pixels past boundary 2 and 4 before boundary 3, so the caret goes
// to 2; x 27 goes to 3. A drag from 17 to 53 selects bytes 1 to 7, "ne two". A double press at 43,
// inside "two", selects 4 to 7, and one at 31, on the space, selects 3 to 4.
struct MouseCase {
    const char* name;
    std::vector<MouseStep> steps;
    std::size_t expectedAnchor;
    std::size_t expectedCaret;
    // A plain press offers nothing as Primary; the selections made by a drag, Shift or a double
    // press are offered.
    std::optional<std::string> expectedPrimary;
};

// On "one two three": boundary i at x = 11 + 6 i; a press between two boundaries goes to the
// nearer one.
const MouseCase kMouseCases[] = {
    {"a press places the caret at the nearest boundary, left",
     {{Act::Press, 11 + 12 + 2}, {Act::Release, 11 + 12 + 2}},
     2,
     2,
     std::nullopt},
    {"a press places the caret at the nearest boundary, right",
     {{Act::Press, 11 + 12 + 4}, {Act::Release, 11 + 12 + 4}},
     3,
     3,
     std::nullopt},
    {"a press right of the text goes to its end",
     {{Act::Press, 100}, {Act::Release, 100}},
     13,
     13,
     std::nullopt},
    {"a drag selects and offers the selection as primary",
     {{Act::Press, 11 + 6},
      {Act::MoveTo, 11 + 30},
      {Act::MoveTo, 11 + 42},
      {Act::Release, 11 + 42}},
     1,
     7,
     "ne two"},
    {"a drag past the left edge selects to the start",
     {{Act::Press, 11 + 24}, {Act::MoveTo, 2}, {Act::Release, 2}},
     4,
     0,
     "one "},
    {"Shift and a press extend the selection from the caret",
     {{Act::Press, 11 + 6},
      {Act::Release, 11 + 6},
      {Act::ShiftPress, 11 + 42},
      {Act::Release, 11 + 42}},
     1,
     7,
     "ne two"},
    {"a double click selects a word, the caret at its end",
     {{Act::Press, 11 + 32},
      {Act::Release, 11 + 32},
      {Act::DoublePress, 11 + 32},
      {Act::Release, 11 + 32}},
     4,
     7,
     "two"},
    {"a double click on a space selects the spaces",
     {{Act::Press, 11 + 20},
      {Act::Release, 11 + 20},
      {Act::DoublePress, 11 + 20},
      {Act::Release, 11 + 20}},
     3,
     4,
     " "},
};

TEST(EditMouse, PressDragShiftAndDoubleClickSelect) {
    for (const MouseCase& c : kMouseCases) {
        SCOPED_TRACE(c.name);
        EditScene scene("one two three");
        for (const MouseStep& step : c.steps) {
            const TPoint at{step.x, EditScene::kMiddleY};
            switch (step.act) {
            case Act::Press:
                scene.Press(kLeft, at, ssLeft);
                break;
            case Act::ShiftPress:
                scene.Press(kLeft, at, ssLeft | ssShift);
                break;
            case Act::DoublePress:
                scene.Press(kLeft, at, ssLeft | ssDouble);
                break;
            case Act::MoveTo:
                // Moves carry ssLeft, the button still held, which makes them a drag.
                scene.s.form->MouseMove(ssLeft, at);
                break;
            case Act::Release:
                scene.Release(kLeft, at);
                break;
            }
        }
        const std::size_t caret = scene.edit.CaretPosition();
        // The anchor is whichever selection end the caret is not on.
        const std::size_t anchor = caret == scene.edit.SelectionStart()
                                       ? scene.edit.SelectionEnd()
                                       : scene.edit.SelectionStart();
        EXPECT_EQ(anchor, c.expectedAnchor);
        EXPECT_EQ(caret, c.expectedCaret);
        EXPECT_EQ(Owned(scene, TSelection::Primary), c.expectedPrimary);
    }
}

TEST(EditMouse, EveryPointOfTheFieldPlacesTheCaretOnACharacterBoundary) {
    EditScene scene("\u00e9\u20ac\U0001F600a \u4e2d");
    const std::string& text = scene.edit.Text();
    // x from 8 to 107 spans the frame and the text area, including points inside wide characters.
    for (int x = 8; x < 108; ++x) {
        scene.Click({x, EditScene::kMiddleY});
        const std::size_t caret = scene.edit.CaretPosition();
        // The caret must sit at the end or on a byte that is not a UTF-8 continuation byte.
        ASSERT_TRUE(caret == text.size() ||
                    (static_cast<unsigned char>(text[caret]) & 0xC0) != 0x80)
            << "at x " << x;
    }
}

TEST(EditMouse, ThePressThatFocusesPlacesTheCaretWithoutSelectingAll) {
    EditScene scene("abcdef");
    // Moves the focus off the edit first, so the click below is the one that focuses it.
    scene.s.form->FocusNext(false);
    ASSERT_FALSE(scene.edit.Focused());
    scene.Click(scene.At(2));
    EXPECT_TRUE(scene.edit.Focused());
    EXPECT_EQ(scene.edit.SelectedText(), "");
    // The caret lands at the press point, byte 2, instead of the select-all that tabbing in gives.
    EXPECT_EQ(scene.edit.CaretPosition(), 2u);
}

TEST(EditMouse, TabbingBackInSelectsAllWithTheCaretAtTheEnd) {
    EditScene scene("abcdef");
    scene.Click(scene.At(2));
    scene.s.form->FocusNext(false);
    // The focus leaves and comes back through the form's focus order, which selects all of
    // "abcdef" and puts the caret at byte 6.
    scene.s.form->FocusNext(true);
    EXPECT_EQ(scene.edit.SelectedText(), "abcdef");
    EXPECT_EQ(scene.edit.CaretPosition(), 6u);
}

TEST(EditMouse, AutoSelectOffLeavesTheCaretWhereItWas) {
    EditScene scene("abcdef");
    // With AutoSelect off, the returning focus keeps the caret at 2, where the click left it.
    scene.edit.AutoSelect = false;
    scene.Click(scene.At(2));
    scene.s.form->FocusNext(false);
    scene.s.form->FocusNext(true);
    EXPECT_EQ(scene.edit.SelectedText(), "");
    EXPECT_EQ(scene.edit.CaretPosition(), 2u);
}

TEST(EditMouse, AMiddleClickPastesPrimaryAtThePointer) {
    EditScene scene("abcd");
    scene.backend.Selections[TSelection::Primary] = "XY";
    scene.Press(kMiddle, scene.At(1), ssMiddle);
    scene.Release(kMiddle, scene.At(1));
    EXPECT_EQ(scene.edit.Text(), "abcd") << "nothing before the answer";
    scene.backend.AnswerSelectionRequests();
    // Primary is inserted at the pointer, byte 1, without replacing the selected "abcd", and the
    // caret ends at 1 + 2 = 3.
    EXPECT_EQ(scene.edit.Text(), "aXYbcd");
    EXPECT_EQ(scene.edit.CaretPosition(), 3u);
    EXPECT_FALSE(scene.backend.Selections.contains(TSelection::Clipboard));
}

TEST(EditMouse, TheEventSlotsStillRun) {
    EditScene scene("abc");
    std::vector<std::string> seen;
    scene.edit.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int) {
        seen.push_back("down " + std::to_string(x));
    };
    scene.edit.OnMouseMove = [&](TObject*, TShiftState, int x, int) {
        seen.push_back("move " + std::to_string(x));
    };
    scene.edit.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int) {
        seen.push_back("up " + std::to_string(x));
    };
    scene.edit.OnClick = [&](TObject*) { seen.push_back("click"); };
    scene.Press(kLeft, {20, 160}, ssLeft);
    scene.s.form->MouseMove(ssLeft, {22, 160});
    scene.Release(kLeft, {22, 160});
    // The handlers get edit coordinates, 8 less than the form's (20 becomes 12), and OnClick runs
    // before OnMouseUp.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 12", "move 14", "click", "up 14"}));
}

// ---- Painting

constexpr Rgb kWhite = 0xFFFFFF;
constexpr Rgb kBlack = 0x000000;
constexpr Rgb kNavy = 0x000080;
// The text row: the area (10, 152, 96, 17) centres a 14-pixel line at y 153.
constexpr int kRowTop = 153;
// One past the line's last pixel row, so loops over [kRowTop, kRowBottom) cover the 14 rows.
constexpr int kRowBottom = 153 + 14;

TEST(EditPaint, ASunkenWhiteFieldWithTheSelectionInNavy) {
    EditScene scene("abcdef");
    scene.Key(TKey::kHome);
    scene.Key(TKey::kRight);
    scene.Key(TKey::kRight, ssShift);
    scene.Key(TKey::kRight, ssShift);
    const RgbCanvas& canvas = scene.Paint();
    // Frame rings: grey and black above and left, light grey and near-white below and right.
    EXPECT_EQ(canvas.Pixel(8, 160), 0x8A8A8Au);
    EXPECT_EQ(canvas.Pixel(9, 160), 0x000000u);
    EXPECT_EQ(canvas.Pixel(106, 160), 0xAAAAAAu);
    EXPECT_EQ(canvas.Pixel(107, 160), 0xF5F5F5u);
    EXPECT_EQ(canvas.Pixel(50, 150), 0x8A8A8Au);
    EXPECT_EQ(canvas.Pixel(50, 170), 0xF5F5F5u);
    // The selection covers bytes 1..3 over the whole line's height, nothing more.
    for (int y = kRowTop; y < kRowBottom; ++y) {
        // Byte 1 starts at x 11 + 6 = 17 and byte 3 at 11 + 18 = 29, so x 16 and x 29 must stay
        // white.
        EXPECT_EQ(canvas.Pixel(16, y), kWhite) << y;
        EXPECT_EQ(canvas.Pixel(17, y), kNavy) << y;
        EXPECT_EQ(canvas.Pixel(28, y), kNavy) << y;
        EXPECT_EQ(canvas.Pixel(29, y), kWhite) << y;
    }
    EXPECT_EQ(canvas.Pixel(20, kRowTop - 1), kWhite);
    EXPECT_EQ(canvas.Pixel(20, kRowBottom), kWhite);
}

TEST(EditPaint, TheCaretIsATwoPixelBarInTheTextColour) {
    EditScene scene("abcdef");
    scene.Key(TKey::kHome);
    scene.Key(TKey::kRight);
    scene.Key(TKey::kRight);
    const RgbCanvas& canvas = scene.Paint();
    for (int y = kRowTop; y < kRowBottom; ++y) {
        // Byte 2 sits at x 11 + 12 = 23, and the bar covers x 23 and 24 only.
        EXPECT_EQ(canvas.Pixel(22, y), kWhite) << y;
        EXPECT_EQ(canvas.Pixel(23, y), kBlack) << y;
        EXPECT_EQ(canvas.Pixel(24, y), kBlack) << y;
        EXPECT_EQ(canvas.Pixel(25, y), kWhite) << y;
    }
}

struct FocusLossCase {
    const char* name;
    // A plain function pointer; the captureless lambdas below convert to it.
    void (*loseFocus)(EditScene&);
};

const FocusLossCase kFocusLosses[] = {
    {"the focus moves on", [](EditScene& scene) { scene.s.form->FocusNext(false); }},
    {"the window loses the focus",
     [](EditScene& scene) { scene.s.form->WindowFocusChanged(false); }},
};

TEST(EditPaint, WithoutTheFocusNeitherSelectionNorCaretShowsButTheyAreKept) {
    for (const FocusLossCase& c : kFocusLosses) {
        SCOPED_TRACE(c.name);
        EditScene scene("abcdef");
        scene.Key(TKey::kEnd);
        scene.Key(TKey::kLeft, ssShift);
        // x 44 lies inside f, between boundaries 5 (41) and 6 (47), so the selected f is navy
        // while the edit has the focus.
        ASSERT_EQ(scene.Paint().Pixel(44, 160), kNavy);
        c.loseFocus(scene);
        EXPECT_EQ(scene.Paint().Pixel(44, 160), kWhite);
        EXPECT_EQ(scene.edit.SelectedText(), "f");
        EXPECT_EQ(scene.edit.Text(), "abcdef");
    }
}

TEST(EditPaint, AnEmptyFieldShowsItsCaretOnlyWithTheFocus) {
    EditScene scene("");
    // Boundary 0 is at x 11, where the focused empty field draws its caret.
    EXPECT_EQ(scene.Paint().Pixel(11, 160), kBlack);
    scene.s.form->WindowFocusChanged(false);
    EXPECT_EQ(scene.Paint().Pixel(11, 160), kWhite);
}

// ---- Scrolling

// The text area is 96 pixels wide; the caret keeps half a line (7 pixels) from its edges while
// the text goes on beyond them.
TEST(EditScroll, TheCaretStaysInViewAsItMoves) {
    EditScene scene(std::string(30, 'x')); // 180 pixels
    std::vector<TKeyEvent> keys = {KeyEvent(TKey::kEnd), KeyEvent(TKey::kHome)};
    // End, Home, then 30 steps right and 30 left walk the caret across the whole text both ways.
    keys.insert(keys.end(), 30, KeyEvent(TKey::kRight));
    keys.insert(keys.end(), 30, KeyEvent(TKey::kLeft));
    for (const TKeyEvent& key : keys) {
        scene.s.form->KeyDown(key);
        const RgbCanvas& canvas = scene.Paint();
        const int caretX = scene.XOf(scene.edit.CaretPosition());
        // The caret's two pixels, caretX and caretX + 1, must fall within x 10 to 105, the text
        // area's 96 pixels.
        ASSERT_GE(caretX, 10);
        ASSERT_LT(caretX + 1, 106);
        // The caret must actually be drawn at that x after each key.
        ASSERT_EQ(canvas.Pixel(caretX, 160), kBlack) << "caret " << scene.edit.CaretPosition();
    }
    EXPECT_EQ(scene.edit.ScrollOffset(), 0) << "back at the start";
}

TEST(EditScroll, AtTheEndTheTextEndsJustInsideTheField) {
    EditScene scene(std::string(30, 'x'));
    scene.Key(TKey::kEnd);
    scene.Paint();
    // 180 + 4 - 96: the end of the text four pixels inside the right edge, not the caret's margin.
    EXPECT_EQ(scene.edit.ScrollOffset(), 88);
}

TEST(EditScroll, ShortTextIsNeverScrolled) {
    EditScene scene("short");
    for (TKey key : {TKey::kEnd, TKey::kHome, TKey::kRight, TKey::kEnd}) {
        scene.Key(key);
        scene.Paint();
        EXPECT_EQ(scene.edit.ScrollOffset(), 0);
    }
    scene.Type(std::string(10, 'y')); // 90 pixels: still 4 to spare
    scene.Paint();
    EXPECT_EQ(scene.edit.ScrollOffset(), 0);
    scene.Type("y");
    scene.Paint();
    // One more y makes 96 pixels, so the offset becomes 96 + 4 - 96 = 4 and the text's end is
    // again 4 pixels inside.
    EXPECT_EQ(scene.edit.ScrollOffset(), 96 + 4 - 96);
}

TEST(EditScroll, TextSetByTheProgramIsScrolledAnewFromItsStart) {
    EditScene scene(std::string(30, 'x'));
    scene.Key(TKey::kEnd);
    scene.Paint();
    // 20 z's are 120 pixels, and the caret moves to their end.
    scene.edit.SetText(std::string(20, 'z'));
    scene.Paint();
    // The caret sits at the new end: scrolled just enough to show the text's end, not left where
    // the longer text had it.
    EXPECT_EQ(scene.edit.ScrollOffset(), 120 + 4 - 96);
}

TEST(EditScroll, APressInScrolledTextFindsTheCharacterUnderThePointer) {
    EditScene scene(std::string(30, 'x'));
    scene.Key(TKey::kEnd);
    scene.Paint();
    ASSERT_GT(scene.edit.ScrollOffset(), 0);
    // With the text scrolled by 88 pixels, a press at the point for byte 20 must still put the
    // caret on byte 20.
    scene.Click(scene.At(20));
    EXPECT_EQ(scene.edit.CaretPosition(), 20u);
}

} // namespace
