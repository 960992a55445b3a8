#pragma once

#include "toolkit/TWinControl.h"

// The requests a user makes of a scroll bar, by arrow, trough, thumb or keyboard.
enum class TScrollRequest {
    LineDown,  // left arrow: minus SmallChange
    LineUp,    // right arrow: plus SmallChange
    PageDown,  // trough left of the thumb: minus LargeChange
    PageUp,    // trough right of the thumb: plus LargeChange
    Track,     // thumb dragged to a tracking position
    ThumbDone, // thumb released at its final tracking position
    ToStart,
    ToEnd,
    EndScroll,
};

// A horizontal scroll bar operated by the backend's own widget.
class TScrollBar : public TWinControl {
  public:
    explicit TScrollBar(std::string name);

    int Min = 0;
    int Max = 100;
    int SmallChange = 1;
    int LargeChange = 1;
    int PageSize = 0;
    TNotifyEvent OnChange;

    int Position() const { return position_; }
    // Clamps into Min..Max; an equal value does nothing; otherwise stores, moves the thumb and
    // raises OnChange before returning, so the handler already reads the new position.
    void SetPosition(int position);
    // A user request turned into a new position and set as above.
    void Scroll(TScrollRequest request, int trackPosition = 0);

  private:
    int position_ = 0;
};
