/*
 * Layout, painting and input for a pop-up menu's item list. SetItems measures the captions and
 * sizes the control. RowTop, ItemBounds and ItemAt share one row geometry of itemHeight_ pixels
 * that starts one pixel inside the frame. Key and mouse handlers move highlighted_ through
 * Highlight, which repaints only on a change, and end in Choose or Cancel, which only forward to
 * OnChoose and OnCancel. armed_ must be set by a press or a move before a release may choose.
 */
#include "toolkit/TMenuList.h"

#include "toolkit/FrameDrawing.h"
#include "toolkit/SelectionColors.h"

#include <algorithm>

namespace {

constexpr TFrameBox kBox = TFrameBox::Up;
// Space between two text rows; the highlight takes half of it above and below its row.
constexpr int kLeading = 4;
// The caption's distance from the frame.
constexpr int kTextIndent = 3;
constexpr Rgb kText = FrameColor::Black;
constexpr Rgb kDisabledText = 0x808080;

} // namespace

TMenuList::TMenuList(std::string name) : TWinControl(std::move(name)) {}

void TMenuList::SetItems(std::vector<TMenuItem> items, const TFont& font, TextMetrics& metrics) {
    items_ = std::move(items);
    Font = font;
    ParentFont = false;
    // Each row is one text line plus the leading; the height below drops the last row's leading.
    itemHeight_ = metrics.LineHeight(font) + kLeading;
    int widest = 0;
    for (const TMenuItem& item : items_) {
        widest = std::max(widest, metrics.TextWidth(font, item.Caption));
    }
    const int frame = FrameInset(kBox);
    const int rows = static_cast<int>(items_.size());
    // Width is the widest caption plus both frames and 7 pixels. Height: three rows of 13-pixel
    // text give 3 * 17 - 4 = 47, plus both frames and 3.
    SetBounds(0, 0, widest + 2 * frame + 7, itemHeight_ * rows - kLeading + 2 * frame + 3);
    highlighted_ = -1;
    armed_ = false;
    Invalidate();
}

int TMenuList::RowTop(int index) const {
    return FrameInset(kBox) + 1 + index * itemHeight_;
}

TRect TMenuList::ItemBounds(int index) const {
    const int frame = FrameInset(kBox);
    // The highlight starts one pixel above the text and is two pixels shorter than a row, which
    // leaves a two-pixel gap where a divider is drawn.
    return {frame + 1, RowTop(index) - (kLeading - 2) / 2, Width() - 2 * frame - 3,
            itemHeight_ - 2};
}

int TMenuList::ItemAt(int x, int y) const {
    const int frame = FrameInset(kBox);
    if (itemHeight_ <= 0 || x < frame || x >= Width() || y < 0 || y >= Height()) {
        return -1;
    }
    // Rows start one pixel below the frame; the frame above the first row still counts as it.
    const int index = std::max(0, y - frame - 1) / itemHeight_;
    // The gap and any divider below a row count as that row.
    return index < static_cast<int>(items_.size()) ? index : -1;
}

void TMenuList::Paint(Canvas& canvas, const TRect& where) {
    DrawBox(canvas, kBox, where, FrameColor::Background);
    const TFont& font = EffectiveFont();
    const int frame = FrameInset(kBox);
    const int textHeight = itemHeight_ - kLeading;
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const TMenuItem& item = items_[static_cast<std::size_t>(i)];
        const int top = where.Top + RowTop(i);
        Rgb color = item.Enabled ? kText : kDisabledText;
        if (i == highlighted_) {
            canvas.FillRect(ItemBounds(i).Offset(where.Left, where.Top), kSelectionFace);
            color = kSelectionText;
        }
        canvas.DrawText(where.Left + frame + kTextIndent, top, item.Caption, font, color);
        if (item.DividerAfter) {
            // Two one-pixel lines, dark over light, exactly fill the gap between this row's
            // highlight and the next.
            const int y = top + textHeight + (kLeading - 2) / 2;
            canvas.FillRect({where.Left + frame - 1, y, Width() - 2, 1}, FrameColor::Dark3);
            canvas.FillRect({where.Left + frame - 1, y + 1, Width() - 2, 1}, FrameColor::Light3);
        }
    }
}

void TMenuList::Highlight(int index) {
    if (index == highlighted_) {
        return;
    }
    highlighted_ = index;
    Invalidate();
}

int TMenuList::NextEnabled(int from, int step) const {
    const int count = static_cast<int>(items_.size());
    // The search starts one step away from `from`, so a `from` of -1 with step 1 begins at the
    // first item.
    for (int i = from + step; i >= 0 && i < count; i += step) {
        if (items_[static_cast<std::size_t>(i)].Enabled) {
            return i;
        }
    }
    return from;
}

bool TMenuList::HandleKey(const TKeyEvent& key) {
    const int count = static_cast<int>(items_.size());
    switch (key.Key) {
    case TKey::kDown:
        Highlight(NextEnabled(highlighted_, 1));
        break;
    case TKey::kUp: {
        // With nothing highlighted, Up starts past the last item; if it finds no enabled item it
        // gets `count` back, which becomes -1.
        const int from = highlighted_ < 0 ? count : highlighted_;
        const int to = NextEnabled(from, -1);
        Highlight(to == count ? -1 : to);
        break;
    }
    case TKey::kReturn:
        ChooseHighlighted();
        break;
    case TKey::kEscape:
        Cancel();
        break;
    default:
        if (key.Text == " ") {
            ChooseHighlighted();
        }
        break;
    }
    // An open menu takes every key.
    return true;
}

void TMenuList::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TWinControl::HandleMouseDown(button, shift, x, y);
    // The coordinates are the list's own, so this catches a press outside the list.
    if (!TRect{0, 0, Width(), Height()}.Contains({x, y})) {
        Cancel();
        return;
    }
    armed_ = true;
    const int index = ItemAt(x, y);
    if (index >= 0) {
        // A press on a disabled item clears the highlight; a press on the frame leaves it as it
        // was.
        Highlight(items_[static_cast<std::size_t>(index)].Enabled ? index : -1);
    }
}

void TMenuList::HandleMouseMove(TShiftState shift, int x, int y) {
    TWinControl::HandleMouseMove(shift, x, y);
    armed_ = true;
    if (!TRect{0, 0, Width(), Height()}.Contains({x, y})) {
        Highlight(-1);
        return;
    }
    // Over the frame or a divider the highlight stays.
    const int index = ItemAt(x, y);
    if (index >= 0) {
        Highlight(items_[static_cast<std::size_t>(index)].Enabled ? index : -1);
    }
}

void TMenuList::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TWinControl::HandleMouseUp(button, shift, x, y);
    const int index = ItemAt(x, y);
    // Only SetItems clears armed_, so after one press or move every later release on an enabled
    // item chooses it.
    if (armed_ && index >= 0 && items_[static_cast<std::size_t>(index)].Enabled) {
        Choose(index);
    }
}

void TMenuList::Choose(int index) {
    if (OnChoose) {
        OnChoose(index);
    }
}

void TMenuList::ChooseHighlighted() {
    // Return or Space with nothing highlighted closes the menu.
    if (highlighted_ >= 0) {
        Choose(highlighted_);
    } else {
        Cancel();
    }
}

void TMenuList::Cancel() {
    if (OnCancel) {
        OnCancel();
    }
}
