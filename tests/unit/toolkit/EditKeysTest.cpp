/*
 * Drives one edit field through its form with key and text events, then checks its text, caret,
 * selection, undo and clipboard. Each EditScene starts with the edit focused, all its text
 * selected and the caret at the end. Events go through the form's KeyDown or the scene's Key, Type
 * and Ctrl helpers, and all positions are byte offsets into UTF-8 text. Copies and cuts land in
 * scene.backend's Selections map, and a paste takes effect only once AnswerSelectionRequests
 * replies to the request it sent.
 */
#include "tests/unit/toolkit/EditSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Short names for the event builders: K is a key with an optional shift state, Ctrl a Ctrl+letter
// with extra modifiers, and Typed a text event such as an input-method commit.
TKeyEvent K(TKey key, TShiftState shift = 0) {
    return KeyEvent(key, shift);
}
TKeyEvent Ctrl(char32_t letter, TShiftState extra = 0) {
    return CtrlEvent(letter, extra);
}
TKeyEvent Typed(const char* text) {
    return TextEvent(text);
}

// One row of the key table: its events are sent in order, then text, anchor and caret are
// compared. The anchor is the selection end the caret is not on; with no selection it equals the
// caret.
struct KeyCase {
    const char* name;
    const char* text; // all of it selected by the first activation, the caret at its end
    std::vector<TKeyEvent> keys;
    std::string expectedText;
    std::size_t expectedAnchor;
    std::size_t expectedCaret;
};

// Offsets count bytes: "nǐ hǎo" ends at 8 because ǐ and ǎ take two bytes each. In "one two-3
// four", Ctrl+Left from 14 stops at 10, then 4, and Ctrl+Right from 0 stops at 3, then 9, so
// "two-3" moves as one word. The Alt row ends at anchor 0 and caret 3, the starting selection left
// untouched.
const KeyCase kKeyCases[] = {
    {"typing replaces the selection", "abc", {Typed("x")}, "x", 1, 1},
    {"End, then typing appends", "abc", {K(TKey::kEnd), Typed("d")}, "abcd", 4, 4},
    {"Home, then typing inserts at the start", "abc", {K(TKey::kHome), Typed("z")}, "zabc", 1, 1},
    {"an input-method commit is typed whole", "", {Typed("nǐ hǎo")}, "nǐ hǎo", 8, 8},
    {"Left steps back from the caret, dropping the selection",
     "abc",
     {K(TKey::kLeft)},
     "abc",
     2,
     2},
    {"Right stops at the end", "ab", {K(TKey::kRight), K(TKey::kRight)}, "ab", 2, 2},
    {"Shift+Left extends the selection",
     "abc",
     {K(TKey::kEnd), K(TKey::kLeft, ssShift), K(TKey::kLeft, ssShift)},
     "abc",
     3,
     1},
    {"Shift+Home selects to the start",
     "abcd",
     {K(TKey::kEnd), K(TKey::kLeft), K(TKey::kHome, ssShift)},
     "abcd",
     3,
     0},
    {"Shift+End selects to the end",
     "abcd",
     {K(TKey::kHome), K(TKey::kRight), K(TKey::kEnd, ssShift)},
     "abcd",
     1,
     4},
    {"Shift+Right after Shift+Left shrinks the selection",
     "abc",
     {K(TKey::kEnd), K(TKey::kLeft, ssShift), K(TKey::kLeft, ssShift), K(TKey::kRight, ssShift)},
     "abc",
     3,
     2},
    {"BackSpace deletes the selection", "abc", {K(TKey::kBackSpace)}, "", 0, 0},
    {"BackSpace deletes the character before the caret",
     "abc",
     {K(TKey::kEnd), K(TKey::kLeft), K(TKey::kBackSpace)},
     "ac",
     1,
     1},
    {"BackSpace at the start does nothing",
     "abc",
     {K(TKey::kHome), K(TKey::kBackSpace)},
     "abc",
     0,
     0},
    {"Delete deletes the character after the caret",
     "abc",
     {K(TKey::kHome), K(TKey::kDelete)},
     "bc",
     0,
     0},
    {"Delete at the end does nothing", "abc", {K(TKey::kEnd), K(TKey::kDelete)}, "abc", 3, 3},
    {"Ctrl+Left goes to the start of the word, then of the one before",
     "one two-3 four",
     {K(TKey::kEnd), K(TKey::kLeft, ssCtrl), K(TKey::kLeft, ssCtrl)},
     "one two-3 four",
     4,
     4},
    {"Ctrl+Right goes to the end of the word, then of the next",
     "one two-3 four",
     {K(TKey::kHome), K(TKey::kRight, ssCtrl), K(TKey::kRight, ssCtrl)},
     "one two-3 four",
     9,
     9},
    {"Ctrl+Shift+Left selects a word",
     "one two",
     {K(TKey::kEnd), K(TKey::kLeft, ssCtrl | ssShift)},
     "one two",
     7,
     4},
    {"Ctrl+BackSpace deletes the word before the caret",
     "one two",
     {K(TKey::kEnd), K(TKey::kBackSpace, ssCtrl)},
     "one ",
     4,
     4},
    {"Ctrl+Delete deletes the word after the caret",
     "one two",
     {K(TKey::kHome), K(TKey::kDelete, ssCtrl)},
     " two",
     0,
     0},
    {"Ctrl+A selects all with the caret at the start",
     "abc",
     {K(TKey::kEnd), Ctrl(U'a')},
     "abc",
     3,
     0},
    {"control characters are not typed", "", {Typed("a\tb\r"), Typed("\x7f")}, "ab", 2, 2},
    {"keys held with Alt are left to the form", "abc", {K(TKey::kLeft, ssAlt)}, "abc", 0, 3},
    {"a Ctrl key of no use types nothing", "abc", {K(TKey::kEnd), Ctrl(U'q')}, "abc", 3, 3},
};

TEST(EditKeys, EditTheTextAndMoveTheCaretAndSelection) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        EditScene scene(c.text);
        for (const TKeyEvent& key : c.keys) {
            // Keys go through the form, not the edit, so each case also depends on the form
            // passing them to the focused edit.
            scene.s.form->KeyDown(key);
        }
        EXPECT_EQ(scene.edit.Text(), c.expectedText);
        // Recovers the anchor from the two selection ends. In the Shift+Left row the selection is
        // 1..3 with the caret at 1, so the anchor is 3.
        const std::size_t anchor = scene.edit.CaretPosition() == scene.edit.SelectionStart()
                                       ? scene.edit.SelectionEnd()
                                       : scene.edit.SelectionStart();
        EXPECT_EQ(anchor, c.expectedAnchor);
        EXPECT_EQ(scene.edit.CaretPosition(), c.expectedCaret);
    }
}

TEST(EditKeys, KeysTheEditDoesNotUseAreLeftToTheForm) {
    EditScene scene("abc");
    for (const TKeyEvent& key :
         {K(TKey::kReturn), K(TKey::kEscape), K(TKey::kUp), K(TKey::kLeft, ssAlt), Typed("\r")}) {
        // Each of these must be refused so the form can act on it; a typed carriage return counts
        // as unused, like the Return key.
        EXPECT_FALSE(scene.edit.HandleKey(key));
    }
    // Plain Left and ordinary text must be consumed, so the false results above cannot pass merely
    // because HandleKey returns false for everything.
    EXPECT_TRUE(scene.edit.HandleKey(K(TKey::kLeft)));
    EXPECT_TRUE(scene.edit.HandleKey(Typed("x")));
}

// é is 2 bytes, € 3, the emoji 4: no key may leave the caret or the anchor inside one of them.
TEST(EditKeys, MultiByteCharactersMoveAndDeleteWhole) {
    // The text takes 1 + 2 + 3 + 4 + 1 = 11 bytes. Each Right must jump to 1, 3, 6, 10 and 11, and
    // a sixth Right stays at 11.
    const std::string text = "a\u00e9\u20ac\U0001F600b";
    EditScene scene(text);
    scene.Key(TKey::kHome);
    std::vector<std::size_t> stops;
    for (int i = 0; i < 6; ++i) {
        scene.Key(TKey::kRight);
        stops.push_back(scene.edit.CaretPosition());
    }
    EXPECT_EQ(stops, (std::vector<std::size_t>{1, 3, 6, 10, 11, 11}));

    // Left from 11 lands at 10, before b, so BackSpace must remove all four bytes of the emoji.
    scene.Key(TKey::kLeft);
    scene.Key(TKey::kBackSpace);
    EXPECT_EQ(scene.edit.Text(), "a\u00e9\u20acb");
    scene.Key(TKey::kHome);
    // The caret goes to 1, after a, and Delete must remove both bytes of é, leaving a€b.
    scene.Key(TKey::kRight);
    scene.Key(TKey::kDelete);
    EXPECT_EQ(scene.edit.Text(), "a\u20acb");
    scene.Key(TKey::kRight, ssShift);
    EXPECT_EQ(scene.edit.SelectedText(), "\u20ac");
    // Typing ß replaces the three selected bytes with two, so the caret ends at 1 + 2 = 3.
    scene.Type("\u00df");
    EXPECT_EQ(scene.edit.Text(), "a\u00dfb");
    EXPECT_EQ(scene.edit.CaretPosition(), 3u);
}

// True at the end of the text or on any byte that is not a UTF-8 continuation byte (10xxxxxx); an
// offset past the end gives false.
bool IsBoundary(const std::string& text, std::size_t at) {
    return at == text.size() ||
           (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80);
}

// Whether the text's last character is whole: its lead byte announces as many bytes as follow.
bool EndsWithWholeCharacter(const std::string& text) {
    // lead ends one past the last boundary. For "ab€" it stops at 3, the lead byte 0xE2 announces
    // 3 bytes, and 5 - 2 = 3 holds. With the last byte of € cut off, the size is 4 and 4 - 2 = 2
    // fails.
    std::size_t lead = text.size();
    while (lead > 0 && !IsBoundary(text, lead - 1)) {
        --lead;
    }
    // No boundary byte was found at all, and only an empty text counts as whole.
    if (lead == 0) {
        return text.empty();
    }
    const auto byte = static_cast<unsigned char>(text[lead - 1]);
    // Reads the length from the lead byte's value: below 0x80 one byte, 0xF0 and up four, 0xE0 and
    // up three, any other two.
    const std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    return text.size() - (lead - 1) == length;
}

// The twelve keys are cycled over 40 rounds, so each runs at least three times from whatever state
// the earlier keys left, typed é included.
TEST(EditKeys, NoKeyLeavesTheCaretOrAnchorInsideACharacter) {
    const TKeyEvent keys[] = {
        K(TKey::kLeft),          K(TKey::kRight, ssShift), K(TKey::kRight, ssCtrl),
        K(TKey::kLeft, ssShift), K(TKey::kRight),          K(TKey::kLeft, ssCtrl | ssShift),
        K(TKey::kEnd),           K(TKey::kBackSpace),      K(TKey::kHome, ssShift),
        K(TKey::kDelete),        Typed("\u00e9x"),         K(TKey::kRight, ssCtrl | ssShift),
    };
    // Mixes one-, two-, three- and four-byte characters with spaces and a hyphen, so word moves
    // and deletions meet every width.
    EditScene scene("\u20ac1 \u00e9\u00e9 \U0001F600-\u4e2d\u6587 z\u00e9");
    for (int round = 0; round < 40; ++round) {
        scene.s.form->KeyDown(keys[round % std::size(keys)]);
        const std::string& text = scene.edit.Text();
        // Checking both selection ends covers the anchor as well as the caret; ASSERT stops at the
        // first bad round and names it.
        ASSERT_TRUE(IsBoundary(text, scene.edit.SelectionStart())) << "after key " << round;
        ASSERT_TRUE(IsBoundary(text, scene.edit.SelectionEnd())) << "after key " << round;
    }
}

// One undo row: after the events, both text and selected text are compared, since undo restores
// the selection along with the text.
struct UndoCase {
    const char* name;
    const char* text;
    std::vector<TKeyEvent> keys;
    std::string expectedText;
    std::string expectedSelection;
};

// Undo swaps the text with the last recorded change, so a second Ctrl+Z, or Shift+Ctrl+Z, puts
// back what the first removed. A run of typing or of BackSpace counts as one change. A caret move,
// or a switch from typing to deleting, starts a new one, so in the "ab" row Ctrl+Z brings back
// only the two deletions.
const UndoCase kUndoCases[] = {
    {"a run of typing is undone at once",
     "abc",
     {K(TKey::kEnd), Typed("d"), Typed("e"), Typed("f"), Ctrl(U'z')},
     "abc",
     ""},
    {"a second undo takes the first back",
     "abc",
     {K(TKey::kEnd), Typed("d"), Typed("e"), Ctrl(U'z'), Ctrl(U'z')},
     "abcde",
     ""},
    {"Shift+Ctrl+Z is the same swap",
     "abc",
     {K(TKey::kEnd), Typed("d"), Ctrl(U'z'), Ctrl(U'z', ssShift)},
     "abcd",
     ""},
    {"a caret move ends the run",
     "abc",
     {K(TKey::kEnd), Typed("d"), K(TKey::kLeft), Typed("e"), Ctrl(U'z')},
     "abcd",
     ""},
    {"typing over a selection is undone with the selection back",
     "abc",
     {Typed("x"), Typed("y"), Ctrl(U'z')},
     "abc",
     "abc"},
    {"a run of BackSpace is undone at once",
     "abcd",
     {K(TKey::kEnd), K(TKey::kBackSpace), K(TKey::kBackSpace), Ctrl(U'z')},
     "abcd",
     ""},
    {"deleting after typing is a change of its own",
     "ab",
     {K(TKey::kEnd), Typed("c"), K(TKey::kBackSpace), K(TKey::kBackSpace), Ctrl(U'z')},
     "abc",
     ""},
    {"a cut is undone", "abc", {Ctrl(U'x'), Ctrl(U'z')}, "abc", "abc"},
    {"nothing to undo leaves the text", "abc", {K(TKey::kEnd), Ctrl(U'z')}, "abc", ""},
};

TEST(EditKeys, UndoTakesBackTheLastChange) {
    for (const UndoCase& c : kUndoCases) {
        SCOPED_TRACE(c.name);
        EditScene scene(c.text);
        for (const TKeyEvent& key : c.keys) {
            scene.s.form->KeyDown(key);
        }
        EXPECT_EQ(scene.edit.Text(), c.expectedText);
        EXPECT_EQ(scene.edit.SelectedText(), c.expectedSelection);
    }
}

// SetText must drop the pending change from typing d. After it the caret sits at byte 7, the end
// of "#102030", nothing is selected, and Ctrl+Z changes nothing.
TEST(EditKeys, TextSetByTheProgramLeavesNothingToUndoAndTheCaretAtTheEnd) {
    EditScene scene("abc");
    scene.Key(TKey::kEnd);
    scene.Type("d");
    scene.edit.SetText("#102030");
    EXPECT_EQ(scene.edit.CaretPosition(), 7u);
    EXPECT_EQ(scene.edit.SelectedText(), "");
    scene.Ctrl(U'z');
    EXPECT_EQ(scene.edit.Text(), "#102030");
}

// ---- The clipboard

struct ClipboardCase {
    // Each row runs on "abc" with all of it selected. A missing expectedClipboard means the
    // backend must hold no Clipboard entry at all.
    const char* name;
    std::vector<TKeyEvent> keys; // on "abc", all of it selected
    std::optional<std::string> expectedClipboard;
    std::string expectedText;
};

// Ctrl+Insert and Shift+Delete are the alternate copy and cut keys. With an empty selection, copy
// and cut claim nothing, and Shift+Delete falls back to deleting the next character.
const ClipboardCase kClipboardCases[] = {
    {"Ctrl+C copies the selection", {Ctrl(U'c')}, "abc", "abc"},
    {"Ctrl+Insert copies the selection", {K(TKey::kInsert, ssCtrl)}, "abc", "abc"},
    {"Ctrl+X cuts the selection", {Ctrl(U'x')}, "abc", ""},
    {"Shift+Delete cuts the selection", {K(TKey::kDelete, ssShift)}, "abc", ""},
    {"a part of the text is copied",
     {K(TKey::kEnd), K(TKey::kLeft, ssShift), K(TKey::kLeft, ssShift), Ctrl(U'c')},
     "bc",
     "abc"},
    {"copying without a selection leaves the clipboard",
     {K(TKey::kEnd), Ctrl(U'c'), Ctrl(U'x')},
     std::nullopt,
     "abc"},
    {"Shift+Delete without a selection deletes the next character",
     {K(TKey::kHome), K(TKey::kDelete, ssShift)},
     std::nullopt,
     "bc"},
};

TEST(EditClipboard, CopyAndCutKeysOfferTheSelectionAsTheClipboard) {
    for (const ClipboardCase& c : kClipboardCases) {
        SCOPED_TRACE(c.name);
        EditScene scene("abc");
        for (const TKeyEvent& key : c.keys) {
            scene.s.form->KeyDown(key);
        }
        // The clipboard counts as set only when the edit has put a Clipboard entry into the
        // backend's Selections map.
        const auto owned = scene.backend.Selections.find(TSelection::Clipboard);
        const std::optional<std::string> clipboard =
            owned != scene.backend.Selections.end() ? std::optional(owned->second) : std::nullopt;
        EXPECT_EQ(clipboard, c.expectedClipboard);
        EXPECT_EQ(scene.edit.Text(), c.expectedText);
        // Keyboard copies and cuts must not claim Primary.
        EXPECT_FALSE(scene.backend.Selections.contains(TSelection::Primary));
    }
}

// Each paste key only sends a request, and the text changes when AnswerSelectionRequests delivers
// the clipboard. Here b, bytes 1 to 2, is replaced by the five bytes of été, leaving the caret at
// 1 + 5 = 6.
TEST(EditClipboard, PasteKeysReplaceTheSelectionWhenTheTextArrives) {
    for (const TKeyEvent& paste : {Ctrl(U'v'), K(TKey::kInsert, ssShift)}) {
        EditScene scene("abcd");
        scene.Key(TKey::kHome);
        scene.Key(TKey::kRight);
        scene.Key(TKey::kRight, ssShift);
        scene.backend.Selections[TSelection::Clipboard] = "\u00e9t\u00e9";
        scene.s.form->KeyDown(paste);
        EXPECT_EQ(scene.edit.Text(), "abcd") << "nothing changes before the answer";
        scene.backend.AnswerSelectionRequests();
        EXPECT_EQ(scene.edit.Text(), "a\u00e9t\u00e9cd");
        EXPECT_EQ(scene.edit.CaretPosition(), 6u);
    }
}

// With no clipboard entry the answer brings no text, and the whole selection must survive as it
// was.
TEST(EditClipboard, APasteThatGetsNoTextChangesNothing) {
    EditScene scene("abc");
    scene.Ctrl(U'v');
    scene.backend.AnswerSelectionRequests();
    EXPECT_EQ(scene.edit.Text(), "abc");
    EXPECT_EQ(scene.edit.SelectedText(), "abc");
}

struct BoundedPasteCase {
    const char* name;
    std::string field;
    bool keepSelection; // else the caret goes to the end first
    std::string pasted;
    std::size_t expectedSize;
};

// The room is kPasteRoomBytes less the bytes that stay outside the selection. "ab" with the caret
// at the end leaves kPasteRoomBytes - 2. A full field selected whole frees all of it and ends as
// the 3 bytes of "xyz".
const BoundedPasteCase kBoundedPasteCases[] = {
    {"a paste fills the field up to its room", "ab", false, std::string(40000, 'x'),
     TEdit::kPasteRoomBytes},
    // 32765 bytes of room hold 10921 three-byte characters and two bytes to spare.
    {"a paste is cut before a character that does not fit whole", "ab", false,
     [] {
         // 11000 euros make 33000 bytes, more than the room, so the cut must fall between
         // characters.
         std::string euros;
         for (int i = 0; i < 11000; ++i) {
             euros += "\u20ac";
         }
         return euros;
     }(),
     2 + 3 * 10921},
    {"the selection's bytes count as room", std::string(TEdit::kPasteRoomBytes, 'a'), true, "xyz",
     3},
    {"a full field takes nothing", std::string(TEdit::kPasteRoomBytes, 'a'), false, "xyz",
     TEdit::kPasteRoomBytes},
};

TEST(EditClipboard, APasteIsCutToTheFieldsRoom) {
    for (const BoundedPasteCase& c : kBoundedPasteCases) {
        SCOPED_TRACE(c.name);
        EditScene scene(c.field);
        if (!c.keepSelection) {
            scene.Key(TKey::kEnd);
        }
        scene.backend.Selections[TSelection::Clipboard] = c.pasted;
        scene.Ctrl(U'v');
        scene.backend.AnswerSelectionRequests();
        const std::string& text = scene.edit.Text();
        EXPECT_EQ(text.size(), c.expectedSize);
        // The cut must not leave a partial character at the end, which the size check alone would
        // not catch.
        EXPECT_TRUE(EndsWithWholeCharacter(text));
        // In every row the caret ends after the pasted text, which is also the end of the field.
        EXPECT_EQ(scene.edit.CaretPosition(), text.size());
    }
}

// The room bounds only pastes: typing past kPasteRoomBytes must keep every byte.
TEST(EditClipboard, TypingHasNoLimit) {
    EditScene scene(std::string(TEdit::kPasteRoomBytes, 'a'));
    scene.Key(TKey::kEnd);
    scene.Type("bc");
    EXPECT_EQ(scene.edit.Text().size(), TEdit::kPasteRoomBytes + 2);
}

// The application and its form are destroyed at the end of the block while the paste request is
// still pending. The late answer must still be taken off the backend's queue and dropped.
TEST(EditClipboard, APasteAnsweredAfterTheEditIsGoneIsDropped) {
    LoggingBackend backend;
    {
        TApplication app(backend);
        SampleForm* form = nullptr;
        app.CreateForm(form);
        form->Show();
        form->KeyDown(Ctrl(U'v'));
        ASSERT_EQ(backend.PendingSelectionRequests(), 1);
    }
    backend.Selections[TSelection::Clipboard] = "late";
    backend.AnswerSelectionRequests();
    EXPECT_EQ(backend.PendingSelectionRequests(), 0);
}

} // namespace
