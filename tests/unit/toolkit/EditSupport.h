#pragma once

#include "tests/unit/toolkit/SampleForm.h"
#include "toolkit/TMenuList.h"
#include "toolkit/TPopupMenu.h"

#include <string>
#include <vector>

inline TKeyEvent KeyEvent(TKey key, TShiftState shift = 0) {
    TKeyEvent event;
    event.Key = key;
    event.Shift = shift;
    return event;
}
inline TKeyEvent CtrlEvent(char32_t letter, TShiftState extra = 0) {
    TKeyEvent event;
    event.Letter = letter;
    event.Shift = ssCtrl | extra;
    return event;
}
inline TKeyEvent TextEvent(std::string text) {
    TKeyEvent event;
    event.Text = std::move(text);
    return event;
}

// The sample form shown, its Entry holding `text` and focused by the first activation (so all of
// it is selected). The headless canvas measures 6 pixels a byte and 14 pixels a line for the
// form's font; Entry lies at (8, 150, 100, 21), its sunken frame 2 pixels wide, so the text area
// is (10, 152, 96, 17) in the form and the byte boundary i sits at x = 11 + 6 * i - scroll.
struct EditScene {
    explicit EditScene(const std::string& text = "") {
        s.form->Entry->SetText(text);
        s.form->Show();
    }

    SampleApp s;
    TEdit& edit = *s.form->Entry;
    LoggingBackend& backend = s.backend;

    static constexpr int kTextLeft = 11;
    static constexpr int kCharWidth = 6;
    static constexpr int kMiddleY = 160;

    // The form's x of the boundary before byte `position`, as the edit was last painted.
    int XOf(std::size_t position) const {
        return kTextLeft + kCharWidth * static_cast<int>(position) - edit.ScrollOffset();
    }
    TPoint At(std::size_t position) const { return {XOf(position), kMiddleY}; }

    void Key(TKey key, TShiftState shift = 0) { s.form->KeyDown(KeyEvent(key, shift)); }
    void Ctrl(char32_t letter, TShiftState extra = 0) { s.form->KeyDown(CtrlEvent(letter, extra)); }
    void Type(const std::string& text) { s.form->KeyDown(TextEvent(text)); }

    void Press(TMouseButton button, TPoint at, TShiftState shift = 0) {
        s.form->MousePress(button, shift, at);
    }
    void Release(TMouseButton button, TPoint at) { s.form->MouseRelease(button, 0, at); }
    void Click(TPoint at, TShiftState shift = 0) {
        Press(TMouseButton::mbLeft, at, ssLeft | shift);
        Release(TMouseButton::mbLeft, at);
    }
    // Paints what changed, as the event loop would before the next event.
    RgbCanvas& Paint() { return s.Window().Paint(); }

    // The edit's context menu: opened at `pointer` with a right press at the caret.
    TPopupMenu& OpenMenuByMouse(TPoint pointer = {400, 300}) {
        backend.Pointer = pointer;
        Press(TMouseButton::mbRight, At(edit.CaretPosition()), ssRight);
        return *edit.OpenMenu();
    }
    TPopupMenu& OpenMenuByKey() {
        Key(TKey::kMenu);
        return *edit.OpenMenu();
    }
};

// The captions of the menu's enabled items, in order.
inline std::vector<std::string> EnabledCaptions(const TPopupMenu& menu) {
    std::vector<std::string> captions;
    for (const TMenuItem& item : menu.List().Items()) {
        if (item.Enabled) {
            captions.push_back(item.Caption);
        }
    }
    return captions;
}

// The centre of an item's row in the menu form's coordinates.
inline TPoint ItemCentre(const TPopupMenu& menu, int index) {
    const TRect r = menu.List().ItemBounds(index);
    return {r.Left + r.Width / 2, r.Top + r.Height / 2};
}

inline int ItemIndex(const TPopupMenu& menu, const std::string& caption) {
    const auto& items = menu.List().Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].Caption == caption) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
