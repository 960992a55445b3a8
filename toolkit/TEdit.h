#pragma once

#include "toolkit/EditBuffer.h"
#include "toolkit/TWinControl.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Backend;
class TPopupMenu;
class TextMetrics;

// A one-line text field the toolkit draws and handles itself: UTF-8 text with a caret and a
// selection, edited with the keys and the mouse, the clipboard and the primary selection, one
// level of undo and a right-click menu (Undo, Cut, Copy, Paste, Delete, Select All). Drawn sunken
// and white, its text scrolled sideways so that the caret shows. No change event: nothing reacts
// to typing.
class TEdit : public TWinControl {
  public:
    // The most a paste fills the field to, in bytes of UTF-8: the room the desktop gives a field.
    // Typing has no limit.
    static constexpr std::size_t kPasteRoomBytes = 32767;

    explicit TEdit(std::string name);
    ~TEdit() override;

    // Tabbing into the edit selects all of its text, the caret at the end.
    bool AutoSelect = true;

    const std::string& Text() const { return buffer_.Text(); }
    // Replaced only when it differs: the caret goes after the text, nothing is selected and
    // nothing is left to undo.
    void SetText(const std::string& text);

    // Byte offsets into Text(), always on character boundaries.
    std::size_t CaretPosition() const { return buffer_.Caret(); }
    std::size_t SelectionStart() const { return buffer_.SelectionStart(); }
    std::size_t SelectionEnd() const { return buffer_.SelectionEnd(); }
    std::string SelectedText() const { return buffer_.SelectedText(); }
    // How far the text is scrolled left, in pixels, as last painted.
    int ScrollOffset() const { return scroll_; }
    // The right-click menu while it is open, else null.
    TPopupMenu* OpenMenu() const;

    void Paint(Canvas& canvas, const TRect& where) override;
    void Enter(bool byKeyboard) override;
    void Exit() override;
    void WindowFocusChanged(bool focused) override;
    bool HandleKey(const TKeyEvent& key) override;
    void HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void HandleMouseMove(TShiftState shift, int x, int y) override;
    void HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    // A screen reader's requests, each refused (false) while the mouse could not reach the
    // field. Byte offsets, clamped to the text and moved to character boundaries.
    bool SetAccessSelection(std::size_t anchor, std::size_t caret);
    // Replaces from..to with `text`, cut as a paste is to kPasteRoomBytes.
    bool ReplaceAccessText(std::size_t from, std::size_t to, std::string_view text);

  protected:
    TAccessRole NaturalRole() const override { return TAccessRole::Entry; }
    TAccessStates NaturalStates() const override {
        return asEditable | asSingleLine | asSelectableText;
    }

  private:
    // Tells the observer, once the outermost change of the text, caret or selection ends, what
    // changed: costs one pointer test when none listens.
    class ChangeNotice;
    Backend* GetBackend() const;
    // Where the text's first character starts, in the edit's coordinates.
    int TextLeft() const;
    // Scrolls as little as keeps the caret away from the field's edges, as measured by `metrics`.
    void KeepCaretVisible(TextMetrics& metrics);
    // The character boundary nearest to x, in the edit's coordinates.
    std::size_t PositionAt(int x) const;

    bool MoveCaret(std::size_t to, bool extend);
    bool Type(std::string_view text);
    bool DeleteBackward(bool word);
    bool DeleteForward(bool word);
    bool DeleteSelection();
    void Copy(TSelection selection);
    void Cut();
    void Paste(TSelection selection);
    void InsertPasted(std::string_view text);
    void Undo();
    void SelectAll(bool caretAtEnd);

    void ShowContextMenu(TPoint screenPosition);
    // The caret's foot on the screen, for a menu opened from the keyboard.
    TPoint CaretOnScreen() const;

    EditBuffer buffer_;
    int scroll_ = 0;
    // A left press started a selection that moves follow until the release.
    bool selecting_ = false;
    // The window's client origin on the screen, as learnt at the last press.
    std::optional<TPoint> clientOrigin_;
    std::unique_ptr<TPopupMenu> menu_;
    // Lets a paste answered later know whether the edit still exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int noticeDepth_ = 0;
};
