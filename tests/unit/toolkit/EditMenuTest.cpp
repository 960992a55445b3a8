/*
 * Tests the edit's context menu: which of its six items are enabled, where its popup window is
 * placed, how keys and the pointer highlight and choose items, and how it is painted. Each test
 * opens the menu through the scene, by a right press or the menu key. It then drives the returned
 * TPopupMenu directly with KeyDown and mouse calls. Results are read from the edit's text and
 * selection, the backend's Selections map and the menu's headless window. Pastes chosen from the
 * menu take effect only after AnswerSelectionRequests.
 */
#include "tests/unit/toolkit/EditSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Captions = std::vector<std::string>;

// The text the edit has placed in the backend for this selection, or nullopt when the backend
// holds none.
std::optional<std::string> Owned(const EditScene& scene, TSelection selection) {
    const auto it = scene.backend.Selections.find(selection);
    return it != scene.backend.Selections.end() ? std::optional(it->second) : std::nullopt;
}

// Keys go straight to the menu, which holds the grab while open, rather than through the form.
void MenuKey(TPopupMenu& menu, TKey key) {
    menu.KeyDown(KeyEvent(key));
}

struct EnabledCase {
    const char* name;
    const char* text;
    bool caretToEnd; // else all of the text stays selected
    std::optional<std::string> clipboard;
    Captions expected;
};

// Undo is enabled even in an empty field. Cut, Copy and Delete need a selection, Paste needs text
// offered as the clipboard, and Select All needs text.
const EnabledCase kEnabledCases[] = {
    {"an empty field", "", false, std::nullopt, {"Undo"}},
    {"text, nothing selected", "abc", true, std::nullopt, {"Undo", "Select All"}},
    {"text selected", "abc", false, std::nullopt, {"Undo", "Cut", "Copy", "Delete", "Select All"}},
    {"another program offers the clipboard", "abc", true, "x", {"Undo", "Paste", "Select All"}},
    {"everything", "abc", false, "x", {"Undo", "Cut", "Copy", "Paste", "Delete", "Select All"}},
};

TEST(EditMenu, ItemsAreEnabledAsTheSelectionAndClipboardAllow) {
    for (const EnabledCase& c : kEnabledCases) {
        SCOPED_TRACE(c.name);
        EditScene scene(c.text);
        if (c.caretToEnd) {
            scene.Key(TKey::kEnd);
        }
        if (c.clipboard) {
            scene.backend.Selections[TSelection::Clipboard] = *c.clipboard;
        }
        TPopupMenu& menu = scene.OpenMenuByMouse();
        // EnabledCaptions lists only the enabled items, in menu order.
        EXPECT_EQ(EnabledCaptions(menu), c.expected);
    }
}

TEST(EditMenu, TheItemsInOrderWithADividerBeforeSelectAll) {
    EditScene scene("abc");
    TPopupMenu& menu = scene.OpenMenuByMouse();
    Captions captions;
    Captions dividedAfter;
    for (const TMenuItem& item : menu.List().Items()) {
        captions.push_back(item.Caption);
        if (item.DividerAfter) {
            dividedAfter.push_back(item.Caption);
        }
    }
    EXPECT_EQ(captions, (Captions{"Undo", "Cut", "Copy", "Paste", "Delete", "Select All"}));
    // The divider is flagged on the item before it, so the divider before Select All shows as
    // DividerAfter on Delete.
    EXPECT_EQ(dividedAfter, (Captions{"Delete"}));
}

// In the edit's font, measured at 14 pixels a line: rows of 18 pixels, as wide as "Select All"
// (60 pixels) with the frame and margins.
struct PlaceCase {
    const char* name;
    TPoint pointer;
    TPoint expected;
};

// The right edge here lies at 1024, so a menu 71 pixels wide opened at x 1000 moves to 953. At the
// bottom edge the menu opens upwards. Its top at 700 - 111 + 18 + 2 = 609 puts its bottom at 720,
// 20 pixels below the pointer, which is then on the last row.
const PlaceCase kPlaceCases[] = {
    {"at the pointer", {400, 300}, {400, 300}},
    {"pushed left at the screen's right edge", {1000, 300}, {1024 - 71, 300}},
    {"opened upwards at the bottom edge, the pointer on the last row",
     {400, 700},
     {400, 700 - 111 + 18 + 2}},
};

TEST(EditMenu, ARightPressOpensAGrabbingPopupAtThePointer) {
    for (const PlaceCase& c : kPlaceCases) {
        SCOPED_TRACE(c.name);
        EditScene scene("abc");
        TPopupMenu& menu = scene.OpenMenuByMouse(c.pointer);
        HeadlessWindow& window = scene.backend.WindowOf(menu);
        EXPECT_TRUE(menu.Popup);
        EXPECT_TRUE(window.Mapped());
        EXPECT_TRUE(window.Grabbed());
        // 71 by 111 pixels: the size the comment above the PlaceCase struct describes.
        EXPECT_EQ(menu.ClientWidth(), 71);
        EXPECT_EQ(menu.ClientHeight(), 111);
        EXPECT_EQ(window.Position(), c.expected);
    }
}

TEST(EditMenu, TheMenuKeyOpensItAtTheCaret) {
    EditScene scene("abcdef");
    // A press teaches the edit where the window lies: its client origin at (500, 400).
    const TPoint press = scene.At(2);
    // The pointer is set to the client origin plus the press point, so the backend reports where
    // this click would be on screen.
    scene.backend.Pointer = {500 + press.X, 400 + press.Y};
    scene.Click(press);
    // Reset afterwards so the menu's position cannot come from the pointer, only from the caret.
    scene.backend.Pointer = {0, 0};
    TPopupMenu& menu = scene.OpenMenuByKey();
    // Below the field (its bottom at 171), at the caret's x.
    EXPECT_EQ(scene.backend.WindowOf(menu).Position(), (TPoint{500 + scene.XOf(2), 400 + 171}));
}

TEST(EditMenu, ARightPressFocusesTheEditWithoutSelectingAll) {
    EditScene scene("abc");
    scene.Key(TKey::kEnd);
    scene.s.form->FocusNext(false);
    scene.OpenMenuByMouse();
    // The right press focuses the edit but leaves the caret at the end with nothing selected,
    // unlike tabbing in, which selects all.
    EXPECT_TRUE(scene.edit.Focused());
    EXPECT_EQ(scene.edit.SelectedText(), "");
}

TEST(EditMenu, UpAndDownMoveOverTheEnabledItemsOnly) {
    EditScene scene("abc");
    scene.Key(TKey::kEnd);
    scene.backend.Selections[TSelection::Clipboard] = "x";
    TPopupMenu& menu = scene.OpenMenuByKey(); // enabled: Undo, Paste, Select All
    std::vector<int> seen;
    for (TKey key :
         {TKey::kDown, TKey::kDown, TKey::kDown, TKey::kDown, TKey::kUp, TKey::kUp, TKey::kUp}) {
        MenuKey(menu, key);
        seen.push_back(menu.List().Highlighted());
    }
    // Indexes count every item: Undo 0, Paste 3, Select All 5. Down from nothing goes to 0, skips
    // the disabled 1, 2 and 4, and stops at 5 without wrapping; Up likewise stops at 0.
    EXPECT_EQ(seen, (std::vector<int>{0, 3, 5, 5, 3, 0, 0}));

    EditScene fresh("abc");
    TPopupMenu& other = fresh.OpenMenuByKey();
    // With all text selected and no clipboard, the last enabled item is Select All, index 5.
    MenuKey(other, TKey::kUp);
    EXPECT_EQ(other.List().Highlighted(), 5) << "Up from nothing goes to the last enabled item";
}

struct ChoiceCase {
    const char* name;
    const char* text;
    bool caretToEnd;
    std::optional<std::string> clipboard;
    const char* item; // chosen by keys: Down until highlighted, then Return
    std::string expectedText;
    std::string expectedSelection;
    std::optional<std::string> expectedClipboard;
};

// Cut empties the field and claims the clipboard. Copy keeps text and selection. Delete removes
// the selection but leaves the existing "old" clipboard. Select All selects the text from a
// collapsed caret.
const ChoiceCase kChoiceCases[] = {
    {"Cut", "abc", false, std::nullopt, "Cut", "", "", "abc"},
    {"Copy", "abc", false, std::nullopt, "Copy", "abc", "abc", "abc"},
    {"Delete leaves the clipboard", "abc", false, "old", "Delete", "", "", "old"},
    {"Select All puts the caret at the end", "abc", true, std::nullopt, "Select All", "abc", "abc",
     std::nullopt},
};

TEST(EditMenu, ReturnChoosesTheHighlightedItem) {
    for (const ChoiceCase& c : kChoiceCases) {
        SCOPED_TRACE(c.name);
        EditScene scene(c.text);
        if (c.caretToEnd) {
            scene.Key(TKey::kEnd);
        }
        if (c.clipboard) {
            scene.backend.Selections[TSelection::Clipboard] = *c.clipboard;
        }
        TPopupMenu& menu = scene.OpenMenuByKey();
        const int wanted = ItemIndex(menu, c.item);
        // At most six Downs. Down stops on the last enabled item, so a disabled target makes the
        // ASSERT below fail instead of looping.
        for (int i = 0; i < 6 && menu.List().Highlighted() != wanted; ++i) {
            MenuKey(menu, TKey::kDown);
        }
        ASSERT_EQ(menu.List().Highlighted(), wanted);
        MenuKey(menu, TKey::kReturn);
        // Choosing an item closes the menu and releases its grab.
        EXPECT_FALSE(menu.IsOpen());
        EXPECT_FALSE(scene.backend.WindowOf(menu).Grabbed());
        EXPECT_EQ(scene.edit.Text(), c.expectedText);
        EXPECT_EQ(scene.edit.SelectedText(), c.expectedSelection);
        // After every choice the caret sits at the selection's end.
        EXPECT_EQ(scene.edit.CaretPosition(), scene.edit.SelectionEnd());
        EXPECT_EQ(Owned(scene, TSelection::Clipboard), c.expectedClipboard);
    }
}

TEST(EditMenu, PasteAndUndoFromTheMenu) {
    EditScene scene("abc");
    scene.Key(TKey::kEnd);
    scene.backend.Selections[TSelection::Clipboard] = "xyz";
    TPopupMenu& menu = scene.OpenMenuByKey();
    // Clipboard "xyz" with no selection leaves Undo, Paste and Select All enabled, so two Downs
    // from nothing reach Paste.
    MenuKey(menu, TKey::kDown);
    MenuKey(menu, TKey::kDown);
    ASSERT_EQ(menu.List().Highlighted(), ItemIndex(menu, "Paste"));
    MenuKey(menu, TKey::kReturn);
    scene.backend.AnswerSelectionRequests();
    EXPECT_EQ(scene.edit.Text(), "abcxyz");

    // The first opening's reference is used again, so this expects the reopened menu to be the
    // same object. This time one Down reaches Undo, which takes back the paste.
    scene.OpenMenuByKey();
    MenuKey(menu, TKey::kDown);
    ASSERT_EQ(menu.List().Highlighted(), ItemIndex(menu, "Undo"));
    MenuKey(menu, TKey::kReturn);
    EXPECT_EQ(scene.edit.Text(), "abc");
}

TEST(EditMenu, EscapeOrReturnWithNothingHighlightedClosesWithoutAChoice) {
    for (TKey key : {TKey::kEscape, TKey::kReturn}) {
        EditScene scene("abc");
        // A menu opened by key starts with nothing highlighted. Return then chooses nothing and,
        // like Escape, just closes and unmaps the menu.
        TPopupMenu& menu = scene.OpenMenuByKey();
        MenuKey(menu, key);
        EXPECT_FALSE(menu.IsOpen());
        EXPECT_FALSE(scene.backend.WindowOf(menu).Mapped());
        EXPECT_EQ(scene.edit.SelectedText(), "abc");
        EXPECT_FALSE(scene.backend.Selections.contains(TSelection::Clipboard));
    }
}

TEST(EditMenu, ThePointerHighlightsEnabledItemsOnly) {
    EditScene scene("abc");
    scene.Key(TKey::kEnd);
    TPopupMenu& menu = scene.OpenMenuByMouse();
    menu.MouseMove(ssRight, ItemCentre(menu, ItemIndex(menu, "Select All")));
    EXPECT_EQ(menu.List().Highlighted(), ItemIndex(menu, "Select All"));
    menu.MouseMove(ssRight, ItemCentre(menu, ItemIndex(menu, "Copy")));
    // Copy is disabled with no selection, so hovering it clears the highlight.
    EXPECT_EQ(menu.List().Highlighted(), -1);
    menu.MouseMove(ssRight, ItemCentre(menu, ItemIndex(menu, "Undo")));
    // (1, 1) is on the menu's frame, where the last highlight is kept.
    menu.MouseMove(ssRight, {1, 1});
    EXPECT_EQ(menu.List().Highlighted(), ItemIndex(menu, "Undo")) << "the frame keeps it";
    menu.MouseMove(ssRight, {-20, 40});
    EXPECT_EQ(menu.List().Highlighted(), -1) << "outside the menu";
}

TEST(EditMenu, HoldingTheRightButtonAndReleasingOnAnItemChoosesIt) {
    EditScene scene("abc");
    scene.Key(TKey::kEnd);
    TPopupMenu& menu = scene.OpenMenuByMouse();
    const TPoint selectAll = ItemCentre(menu, ItemIndex(menu, "Select All"));
    // The pointer moves onto Select All before the release; the next test shows that a release
    // without a move chooses nothing.
    menu.MouseMove(ssRight, selectAll);
    menu.MouseRelease(TMouseButton::mbRight, 0, selectAll);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_EQ(scene.edit.SelectedText(), "abc");
}

TEST(EditMenu, TheReleaseOfTheOpeningPressChoosesNothing) {
    EditScene scene("abc");
    scene.Key(TKey::kEnd);
    TPopupMenu& menu = scene.OpenMenuByMouse();
    const TPoint selectAll = ItemCentre(menu, ItemIndex(menu, "Select All"));
    // No move comes before this release of the right button that opened the menu, so it must not
    // choose.
    menu.MouseRelease(TMouseButton::mbRight, 0, selectAll);
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_EQ(scene.edit.SelectedText(), "");

    menu.MousePress(TMouseButton::mbLeft, ssLeft, selectAll);
    menu.MouseRelease(TMouseButton::mbLeft, 0, selectAll);
    EXPECT_FALSE(menu.IsOpen()) << "a click after it does";
    EXPECT_EQ(scene.edit.SelectedText(), "abc");
}

TEST(EditMenu, AClickOnADisabledItemOrTheFrameKeepsTheMenuOpen) {
    EditScene scene("abc");
    scene.Key(TKey::kEnd);
    TPopupMenu& menu = scene.OpenMenuByMouse();
    // Cut is disabled with nothing selected, and (1, 50) is on the frame; clicks on either leave
    // the menu open.
    for (TPoint at : {ItemCentre(menu, ItemIndex(menu, "Cut")), TPoint{1, 50}}) {
        menu.MousePress(TMouseButton::mbLeft, ssLeft, at);
        menu.MouseRelease(TMouseButton::mbLeft, 0, at);
        EXPECT_TRUE(menu.IsOpen());
    }
    EXPECT_EQ(scene.edit.Text(), "abc");
}

TEST(EditMenu, APressOutsideClosesItWithoutAChoice) {
    for (TMouseButton button : {TMouseButton::mbLeft, TMouseButton::mbRight}) {
        EditScene scene("abc");
        TPopupMenu& menu = scene.OpenMenuByMouse();
        // A disabled item is hovered with no button held, and the press outside must still choose
        // nothing.
        menu.MouseMove(0, ItemCentre(menu, ItemIndex(menu, "Cut")));
        menu.MousePress(button, 0, {200, -30});
        EXPECT_FALSE(menu.IsOpen());
        EXPECT_FALSE(scene.backend.WindowOf(menu).Grabbed());
        EXPECT_EQ(scene.edit.Text(), "abc");
        EXPECT_FALSE(scene.backend.Selections.contains(TSelection::Clipboard));
    }
}

TEST(EditMenu, AMenuDoesNotOutliveTheProgramsEnd) {
    EditScene scene("abc");
    // After Terminate, the menu key must not open a menu.
    scene.s.app.Terminate();
    scene.Key(TKey::kMenu);
    EXPECT_EQ(scene.edit.OpenMenu(), nullptr);
}

TEST(EditMenu, DrawnRaisedWithTheHighlightInNavyAndADivider) {
    EditScene scene("abc");
    TPopupMenu& menu = scene.OpenMenuByKey();
    // One Down highlights Undo, the first row, so the navy checks below apply to it.
    MenuKey(menu, TKey::kDown);
    const RgbCanvas& canvas = scene.backend.WindowOf(menu).Paint();
    // Raised frame: near-white then light grey above and left, black then grey below and right.
    EXPECT_EQ(canvas.Pixel(0, 50), 0xF5F5F5u);
    EXPECT_EQ(canvas.Pixel(1, 50), 0xD5D5D5u);
    EXPECT_EQ(canvas.Pixel(70, 50), 0x000000u);
    EXPECT_EQ(canvas.Pixel(69, 50), 0x8A8A8Au);
    // y 110 is the last row of the 111-pixel height, the black outer ring at the bottom.
    EXPECT_EQ(canvas.Pixel(30, 110), 0x000000u);
    // The first row (text at y 3..16) is highlighted from y 2 to 17, x 3 to 66.
    EXPECT_EQ(canvas.Pixel(3, 2), 0x000080u);
    EXPECT_EQ(canvas.Pixel(66, 17), 0x000080u);
    // Either side of the highlight, and the row just below it, keep the grey menu background.
    EXPECT_EQ(canvas.Pixel(2, 10), 0xC0C0C0u);
    EXPECT_EQ(canvas.Pixel(67, 10), 0xC0C0C0u);
    EXPECT_EQ(canvas.Pixel(30, 18), 0xC0C0C0u);
    // Delete's row starts at y 75; the divider lies two pixels below its 14-pixel text.
    EXPECT_EQ(canvas.Pixel(1, 90), 0x555555u);
    EXPECT_EQ(canvas.Pixel(68, 90), 0x555555u);
    EXPECT_EQ(canvas.Pixel(30, 91), 0xF5F5F5u);
}

} // namespace
