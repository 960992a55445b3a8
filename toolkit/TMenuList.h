#pragma once

#include "toolkit/TMenuItem.h"
#include "toolkit/TWinControl.h"

#include <functional>
#include <vector>

// The items of a pop-up menu, drawn in a raised frame and chosen with the mouse or the keys.
// The pointer highlights the enabled item under it; a release on an enabled item chooses it once
// the pointer has moved or pressed in the menu (so the release of the press that opened the menu
// chooses nothing). Up and Down move the highlight over the enabled items, Return and Space choose
// the highlighted one (or close the menu when none is), Escape closes it.
class TMenuList : public TWinControl {
  public:
    explicit TMenuList(std::string name);

    // The chosen item's index, or the menu closed without a choice.
    std::function<void(int)> OnChoose;
    std::function<void()> OnCancel;

    // Replaces the items, drawn in `font`; the list sizes itself to them and nothing is
    // highlighted.
    void SetItems(std::vector<TMenuItem> items, const TFont& font, TextMetrics& metrics);
    const std::vector<TMenuItem>& Items() const { return items_; }
    // The distance from one item's row to the next.
    int ItemHeight() const { return itemHeight_; }
    // The highlighted item, -1 for none.
    int Highlighted() const { return highlighted_; }
    // An item's row in the list's coordinates: the area its highlight fills.
    TRect ItemBounds(int index) const;
    // The item at a point in the list's coordinates, -1 for none.
    int ItemAt(int x, int y) const;

    void Paint(Canvas& canvas, const TRect& where) override;
    bool HandleKey(const TKeyEvent& key) override;
    void HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void HandleMouseMove(TShiftState shift, int x, int y) override;
    void HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

  private:
    // The item's text row: its top in the list's coordinates.
    int RowTop(int index) const;
    void Highlight(int index);
    // The next enabled item from `from` in `step`'s direction; `from` when there is none.
    int NextEnabled(int from, int step) const;
    void Choose(int index);
    void ChooseHighlighted();
    void Cancel();

    std::vector<TMenuItem> items_;
    int itemHeight_ = 0;
    int highlighted_ = -1;
    bool armed_ = false;
};
