/*
 * A one-line text field: EditBuffer holds the text, caret, anchor and undo, and TEdit maps keys,
 * mouse, clipboard, primary selection and screen-reader requests onto buffer operations, then
 * invalidates. Painting recomputes the sideways scroll so the caret shows, and PositionAt maps a
 * click back to a byte offset by measuring prefixes through the backend. Entry points that can
 * change text, caret or selection build a ChangeNotice; nested ones stay inert, so only the
 * outermost reports the net change to the accessibility observer when it goes out of scope. Pastes
 * arrive later through a callback, guarded by the shared alive_ flag.
 */
#include "toolkit/TEdit.h"

#include "toolkit/FrameDrawing.h"
#include "toolkit/SelectionColors.h"
#include "toolkit/TApplication.h"
#include "toolkit/TForm.h"
#include "toolkit/TPopupMenu.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr TFrameBox kBox = TFrameBox::Down;
// The first character starts this far right of the frame.
constexpr int kTextIndent = 1;
constexpr int kCaretWidth = 2;

// Control characters would only show as boxes in a one-line field.
std::string WithoutControlCharacters(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            kept.push_back(c);
        }
    }
    return kept;
}

} // namespace

// Snapshots the text, caret and anchor when built and compares them with the buffer when
// destroyed.
class TEdit::ChangeNotice {
  public:
    explicit ChangeNotice(TEdit& edit) : edit_(edit) {
        // Depth is counted only while an observer is set (the test short-circuits); only the first
        // notice arms itself and takes the snapshot.
        if (Accessibility::Observer() == nullptr || edit_.noticeDepth_++ > 0) {
            return;
        }
        armed_ = true;
        text_ = edit_.Text();
        caret_ = edit_.buffer_.Caret();
        anchor_ = edit_.buffer_.Anchor();
    }
    ~ChangeNotice() {
        if (!armed_) {
            return;
        }
        // Nested notices never decrement, so the outermost resets the depth to zero instead.
        edit_.noticeDepth_ = 0;
        TAccessObserver* observer = Accessibility::Observer();
        if (observer == nullptr) {
            return;
        }
        const std::string& now = edit_.Text();
        // The differing span is reported as deleted then inserted, both at offset head. Example:
        // "cart" to "cast" gives head 2 and tail 1, so "r" is deleted and "s" inserted at 2.
        if (now != text_) {
            // The changed span: what lies between the common start and the common end.
            std::size_t head = 0;
            while (head < now.size() && head < text_.size() && now[head] == text_[head]) {
                ++head;
            }
            std::size_t tail = 0;
            // Tail is bounded by what remains after head, so prefix and suffix never overlap: "aa"
            // to "aaa" gives head 2, tail 0, and one "a" inserted at 2.
            while (tail < now.size() - head && tail < text_.size() - head &&
                   now[now.size() - 1 - tail] == text_[text_.size() - 1 - tail]) {
                ++tail;
            }
            // Whole characters only: back to the start of the one the span begins in.
            while (head > 0 && (static_cast<unsigned char>(now[head]) & 0xC0) == 0x80) {
                --head;
            }
            if (text_.size() - tail > head) {
                observer->TextDeleted(
                    edit_, head, std::string_view(text_).substr(head, text_.size() - tail - head));
            }
            if (now.size() - tail > head) {
                observer->TextInserted(
                    edit_, head, std::string_view(now).substr(head, now.size() - tail - head));
            }
        }
        // Caret movement is reported also when the text changed, even if the caret's offset is the
        // same.
        if (edit_.buffer_.Caret() != caret_ || now != text_) {
            observer->CaretMoved(edit_, edit_.buffer_.Caret());
        }
        // A selection change is reported only when a selection existed before or exists now and
        // one of its ends moved.
        const bool hadSelection = caret_ != anchor_;
        if (edit_.buffer_.HasSelection() || hadSelection) {
            if (edit_.buffer_.Caret() != caret_ || edit_.buffer_.Anchor() != anchor_) {
                observer->SelectionChanged(edit_);
            }
        }
    }
    ChangeNotice(const ChangeNotice&) = delete;
    ChangeNotice& operator=(const ChangeNotice&) = delete;

  private:
    TEdit& edit_;
    bool armed_ = false;
    std::string text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
};

TEdit::TEdit(std::string name) : TWinControl(std::move(name)) {
    Color = clWindow;
    Cursor = TCursor::crIBeam;
    TabStop = true;
}

// Pending paste callbacks hold their own copy of this flag, so clearing it makes them skip
// InsertPasted.
TEdit::~TEdit() {
    *alive_ = false;
}

// The notice is built before the comparison; with equal text nothing changes and it reports
// nothing. The scroll goes back to 0 and the next paint recomputes it.
void TEdit::SetText(const std::string& text) {
    const ChangeNotice notice(*this);
    if (text == Text()) {
        return;
    }
    buffer_.Reset(text);
    scroll_ = 0;
    Invalidate();
}

TPopupMenu* TEdit::OpenMenu() const {
    return menu_ != nullptr && menu_->IsOpen() ? menu_.get() : nullptr;
}

Backend* TEdit::GetBackend() const {
    const TForm* form = Form();
    return form != nullptr ? &form->Application().GetBackend() : nullptr;
}

// ---- Painting and geometry

int TEdit::TextLeft() const {
    // Subtracting the scroll lets scrolled text start left of the frame; Paint clips it to the
    // interior.
    return FrameInset(kBox) + kTextIndent - scroll_;
}

// Example: width 100, line height 16 (margin 8), text width 200, scroll 0, caret at 150: 150
// exceeds 92, so the scroll becomes min(58, 104) = 58 and the caret sits at 92, the margin from
// the right edge. A short text makes furthest negative, and the final clamp keeps the scroll at 0.
void TEdit::KeepCaretVisible(TextMetrics& metrics) {
    const TFont& font = EffectiveFont();
    const std::string& text = Text();
    const int width = Width() - 2 * FrameInset(kBox);
    // The caret keeps half a line's height from either edge while the text goes on beyond it;
    // scrolled left, the text's end comes no further in than 4 pixels from the right edge.
    const int margin = metrics.LineHeight(font) / 2;
    const int caret = metrics.TextWidth(font, text.substr(0, buffer_.Caret()));
    int scroll = scroll_;
    if (caret > scroll + width - margin) {
        const int furthest = metrics.TextWidth(font, text) + 4 - width;
        scroll = std::min(caret + margin - width, furthest);
    } else if (caret < scroll + margin) {
        scroll = caret - margin;
    }
    scroll_ = std::max(scroll, 0);
}

// An unfocused empty field draws only its box. The scroll is updated here, so ScrollOffset changes
// only when painting. Text is clipped to the frame's interior and the visible rect, and centred
// vertically.
void TEdit::Paint(Canvas& canvas, const TRect& where) {
    DrawBox(canvas, kBox, where, ResolveColor(EffectiveColor()));
    const bool focused = Focused();
    const std::string& text = Text();
    if (!focused && text.empty()) {
        return;
    }
    KeepCaretVisible(canvas);
    const int inset = FrameInset(kBox);
    const TRect area{where.Left + inset, where.Top + inset, where.Width - 2 * inset,
                     where.Height - 2 * inset};
    canvas.SetClip(area.Intersect(VisibleRectInForm()));

    const TFont& font = EffectiveFont();
    const Rgb textColor = ResolveColor(font.Color);
    const int lineHeight = canvas.LineHeight(font);
    const int top = area.Top + (area.Height - lineHeight) / 2;
    const int left = where.Left + TextLeft();
    // Without the focus neither the selection nor the caret shows.
    if (focused && buffer_.HasSelection()) {
        const std::size_t start = buffer_.SelectionStart();
        const std::size_t end = buffer_.SelectionEnd();
        const int startX = left + canvas.TextWidth(font, text.substr(0, start));
        const int endX = left + canvas.TextWidth(font, text.substr(0, end));
        canvas.DrawText(left, top, text.substr(0, start), font, textColor);
        canvas.FillRect({startX, top, endX - startX, lineHeight}, kSelectionFace);
        canvas.DrawText(startX, top, text.substr(start, end - start), font, kSelectionText);
        canvas.DrawText(endX, top, text.substr(end), font, textColor);
        return;
    }
    canvas.DrawText(left, top, text, font, textColor);
    if (focused) {
        const int caretX = left + canvas.TextWidth(font, text.substr(0, buffer_.Caret()));
        canvas.FillRect({caretX, top, kCaretWidth, lineHeight}, textColor);
    }
}

// Returns 0 when the edit has no backend (no form) or the text is empty.
std::size_t TEdit::PositionAt(int x) const {
    Backend* backend = GetBackend();
    const std::string& text = Text();
    if (backend == nullptr || text.empty()) {
        return 0;
    }
    const TFont& font = EffectiveFont();
    auto edgeOf = [&](std::size_t position) {
        return TextLeft() + backend->TextWidth(font, text.substr(0, position));
    };
    // The last character boundary at or left of x, by bisection over the bytes: each measure is
    // of the whole prefix, so a walk character by character would cost the square of the length.
    std::size_t low = 0;
    std::size_t high = text.size();
    if (edgeOf(0) > x) {
        return 0;
    }
    // The invariant is that the edge at CharacterStart(low) lies at or left of x; middle rounds up
    // so low always advances, and a byte inside a multi-byte character is measured at
    // CharacterStart(middle).
    while (low < high) {
        const std::size_t middle = low + (high - low + 1) / 2;
        if (edgeOf(buffer_.CharacterStart(middle)) <= x) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    const std::size_t before = buffer_.CharacterStart(low);
    const std::size_t after = buffer_.NextCharacter(before);
    // The nearer edge wins and a tie goes to before. Example: edges at 10 and 18 with x at 15 pick
    // after, as 3 is less than 5.
    if (after != before && edgeOf(after) - x < x - edgeOf(before)) {
        return after;
    }
    return before;
}

TPoint TEdit::CaretOnScreen() const {
    Backend* backend = GetBackend();
    if (backend == nullptr) {
        return {};
    }
    // Before any press the window's screen origin is unknown, so the pointer's position stands in.
    if (!clientOrigin_) {
        return backend->PointerPosition();
    }
    const TRect at = BoundsInForm();
    const int caretX =
        TextLeft() + backend->TextWidth(EffectiveFont(), Text().substr(0, buffer_.Caret()));
    // The point lies at the edit's bottom edge, below the caret as placed by the last painted
    // scroll.
    return {clientOrigin_->X + at.Left + caretX, clientOrigin_->Y + at.Bottom()};
}

// ---- Focus

void TEdit::Enter(bool byKeyboard) {
    // Only entry by keyboard selects all; entry by mouse leaves the press to place the caret.
    const ChangeNotice notice(*this);
    if (byKeyboard && AutoSelect) {
        SelectAll(true);
    }
    Invalidate();
}

// A drag stops with the focus; the selection is kept but not drawn until the focus returns.
void TEdit::Exit() {
    selecting_ = false;
    Invalidate();
}

void TEdit::WindowFocusChanged(bool) {
    Invalidate();
}

// ---- Editing

bool TEdit::MoveCaret(std::size_t to, bool extend) {
    buffer_.MoveCaret(to, extend);
    Invalidate();
    return true;
}

// False when nothing printable is left, so HandleKey reports the key unhandled.
bool TEdit::Type(std::string_view text) {
    const std::string typed = WithoutControlCharacters(text);
    if (typed.empty()) {
        return false;
    }
    buffer_.ReplaceSelection(typed, EditKind::Typing);
    Invalidate();
    return true;
}

// A selection is deleted first; only without one does it remove the character or word before the
// caret. Always true.
bool TEdit::DeleteBackward(bool word) {
    if (!DeleteSelection()) {
        const std::size_t caret = buffer_.Caret();
        const std::size_t from =
            word ? buffer_.WordStartBefore(caret) : buffer_.PreviousCharacter(caret);
        buffer_.Replace(from, caret, "", EditKind::DeletingBackward);
        Invalidate();
    }
    return true;
}

bool TEdit::DeleteForward(bool word) {
    if (!DeleteSelection()) {
        const std::size_t caret = buffer_.Caret();
        const std::size_t to = word ? buffer_.WordEndAfter(caret) : buffer_.NextCharacter(caret);
        buffer_.Replace(caret, to, "", EditKind::DeletingForward);
        Invalidate();
    }
    return true;
}

bool TEdit::DeleteSelection() {
    const ChangeNotice notice(*this);
    if (!buffer_.HasSelection()) {
        return false;
    }
    buffer_.ReplaceSelection("", EditKind::Other);
    Invalidate();
    return true;
}

// Does nothing without a selection; the backend takes ownership of the given selection with the
// selected text.
void TEdit::Copy(TSelection selection) {
    Backend* backend = GetBackend();
    if (backend != nullptr && buffer_.HasSelection()) {
        backend->OwnSelection(selection, buffer_.SelectedText());
    }
}

// One notice spans the copy and the delete, so the observer gets a single report.
void TEdit::Cut() {
    const ChangeNotice notice(*this);
    Copy(TSelection::Clipboard);
    DeleteSelection();
}

// The text arrives through a callback; an empty optional, or an edit destroyed meanwhile, inserts
// nothing.
void TEdit::Paste(TSelection selection) {
    Backend* backend = GetBackend();
    if (backend == nullptr) {
        return;
    }
    backend->RequestSelectionText(selection,
                                  [this, alive = alive_](std::optional<std::string> text) {
                                      if (*alive && text) {
                                          InsertPasted(*text);
                                      }
                                  });
}

void TEdit::InsertPasted(std::string_view text) {
    const ChangeNotice notice(*this);
    // Room counts what remains once the selection is replaced. Example: 32760 bytes with 10
    // selected leave 32750 kept and 17 bytes of room; with no room nothing is inserted.
    const std::size_t kept = Text().size() - (buffer_.SelectionEnd() - buffer_.SelectionStart());
    const std::size_t room = kept < kPasteRoomBytes ? kPasteRoomBytes - kept : 0;
    const std::size_t length = EditBuffer::FittingPrefix(text, room);
    if (length == 0) {
        return;
    }
    buffer_.ReplaceSelection(text.substr(0, length), EditKind::Other);
    Invalidate();
}

// Repaints only when the buffer reports something undone.
void TEdit::Undo() {
    const ChangeNotice notice(*this);
    if (buffer_.Undo()) {
        Invalidate();
    }
}

// Select takes the anchor first and the caret second, so caretAtEnd selects from 0 with the caret
// at the end.
void TEdit::SelectAll(bool caretAtEnd) {
    const ChangeNotice notice(*this);
    const std::size_t end = Text().size();
    if (caretAtEnd) {
        buffer_.Select(0, end);
    } else {
        buffer_.Select(end, 0);
    }
    Invalidate();
}

// ---- Keys

bool TEdit::HandleKey(const TKeyEvent& key) {
    // Any key with Alt is declined. Shift+Delete cuts only with a selection, else deletes forward.
    // Insert is consumed in every combination, though only Shift+Insert pastes and Ctrl+Insert
    // copies. The menu key opens the menu at the caret.
    const ChangeNotice notice(*this);
    const bool shift = (key.Shift & ssShift) != 0;
    const bool ctrl = (key.Shift & ssCtrl) != 0;
    if ((key.Shift & ssAlt) != 0) {
        return false;
    }
    const std::size_t caret = buffer_.Caret();
    switch (key.Key) {
    case TKey::kLeft:
        return MoveCaret(ctrl ? buffer_.WordStartBefore(caret) : buffer_.PreviousCharacter(caret),
                         shift);
    case TKey::kRight:
        return MoveCaret(ctrl ? buffer_.WordEndAfter(caret) : buffer_.NextCharacter(caret), shift);
    case TKey::kHome:
        return MoveCaret(0, shift);
    case TKey::kEnd:
        return MoveCaret(Text().size(), shift);
    case TKey::kBackSpace:
        return DeleteBackward(ctrl);
    case TKey::kDelete:
        if (shift && !ctrl && buffer_.HasSelection()) {
            Cut();
            return true;
        }
        return DeleteForward(ctrl);
    case TKey::kInsert:
        if (shift && !ctrl) {
            Paste(TSelection::Clipboard);
        } else if (ctrl && !shift) {
            Copy(TSelection::Clipboard);
        }
        return true;
    case TKey::kMenu:
        ShowContextMenu(CaretOnScreen());
        return true;
    default:
        break;
    }
    // Control letters outside the list return false and type nothing; keys without Ctrl fall
    // through to typing their text.
    if (ctrl) {
        switch (key.Letter) {
        case U'a':
            // The caret at the start, as the field always did; the menu's Select All puts it at
            // the end.
            SelectAll(false);
            return true;
        case U'c':
            Copy(TSelection::Clipboard);
            return true;
        case U'x':
            Cut();
            return true;
        case U'v':
            Paste(TSelection::Clipboard);
            return true;
        case U'z':
            // With Shift too: one level of undo, so redo is the same swap.
            Undo();
            return true;
        default:
            return false;
        }
    }
    return Type(key.Text);
}

// ---- Mouse

void TEdit::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    const ChangeNotice notice(*this);
    TWinControl::HandleMouseDown(button, shift, x, y);
    Backend* backend = GetBackend();
    if (backend == nullptr) {
        return;
    }
    const TPoint pointer = backend->PointerPosition();
    const TRect at = BoundsInForm();
    clientOrigin_ = TPoint{pointer.X - at.Left - x, pointer.Y - at.Top - y};
    switch (button) {
    case TMouseButton::mbLeft:
        // A double press selects the run around the position; Shift extends the selection from the
        // anchor.
        if ((shift & ssDouble) != 0) {
            const auto [start, end] = buffer_.RunAround(PositionAt(x));
            buffer_.Select(start, end);
        } else {
            buffer_.MoveCaret(PositionAt(x), (shift & ssShift) != 0);
        }
        selecting_ = true;
        Invalidate();
        break;
    // A middle press only places the caret; its release pastes the primary selection there.
    case TMouseButton::mbMiddle:
        MoveCaret(PositionAt(x), false);
        break;
    case TMouseButton::mbRight:
        ShowContextMenu(pointer);
        break;
    }
}

void TEdit::HandleMouseMove(TShiftState shift, int x, int y) {
    const ChangeNotice notice(*this);
    TWinControl::HandleMouseMove(shift, x, y);
    // Moves extend the selection only between a left press and its release.
    if (selecting_) {
        MoveCaret(PositionAt(x), true);
    }
}

void TEdit::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    const ChangeNotice notice(*this);
    TWinControl::HandleMouseUp(button, shift, x, y);
    // The release offers the mouse's selection to other programs; Copy does nothing when none was
    // made.
    if (button == TMouseButton::mbLeft && selecting_) {
        selecting_ = false;
        // What the mouse selected is offered to other programs' middle click.
        Copy(TSelection::Primary);
    } else if (button == TMouseButton::mbMiddle) {
        Paste(TSelection::Primary);
    }
}

// ---- A screen reader's requests

bool TEdit::SetAccessSelection(std::size_t anchor, std::size_t caret) {
    if (!TakesUserInput()) {
        return false;
    }
    // The notice comes after the refusal, so a refused request builds none.
    const ChangeNotice notice(*this);
    buffer_.Select(anchor, caret);
    Invalidate();
    return true;
}

bool TEdit::ReplaceAccessText(std::size_t from, std::size_t to, std::string_view text) {
    if (!TakesUserInput()) {
        return false;
    }
    const ChangeNotice notice(*this);
    // The ends may come in either order and are moved to character starts.
    const std::size_t start = buffer_.CharacterStart(std::min(from, to));
    const std::size_t end = buffer_.CharacterStart(std::max(from, to));
    // Bounded as a paste: the text left around the span and the new text fit the room.
    const std::size_t kept = Text().size() - (end - start);
    const std::size_t room = kept < kPasteRoomBytes ? kPasteRoomBytes - kept : 0;
    // Control characters are removed after the cut to the room, so the inserted text may be
    // shorter than the room allows.
    const std::string typed =
        WithoutControlCharacters(text.substr(0, EditBuffer::FittingPrefix(text, room)));
    buffer_.Replace(start, end, typed, EditKind::Other);
    Invalidate();
    return true;
}

// ---- The right-click menu

void TEdit::ShowContextMenu(TPoint screenPosition) {
    TForm* form = Form();
    if (form == nullptr) {
        return;
    }
    // The menu is created on first use and reused. Undo is always enabled, Paste only while the
    // clipboard has an owner, Select All only with text.
    Backend& backend = form->Application().GetBackend();
    if (!menu_) {
        menu_ = std::make_unique<TPopupMenu>(form->Application());
    }
    const bool selected = buffer_.HasSelection();
    std::vector<TMenuItem> items = {
        {"Undo", true, false, [this] { Undo(); }},
        {"Cut", selected, false, [this] { Cut(); }},
        {"Copy", selected, false, [this] { Copy(TSelection::Clipboard); }},
        {"Paste", backend.SelectionHasOwner(TSelection::Clipboard), false,
         [this] { Paste(TSelection::Clipboard); }},
        {"Delete", selected, true, [this] { DeleteSelection(); }},
        {"Select All", !Text().empty(), false, [this] { SelectAll(true); }},
    };
    menu_->Open(std::move(items), EffectiveFont(), screenPosition);
}
