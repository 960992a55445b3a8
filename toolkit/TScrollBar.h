#pragma once

#include "toolkit/AutoRepeat.h"
#include "toolkit/TWinControl.h"

class ScrollBarLayout;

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

// A horizontal scroll bar in the classic grey look: arrow buttons at both ends, a small thumb in
// a dark trough and a dotted outline while it has the focus.
//
// With the left button, an arrow steps by SmallChange and a trough press by a trough step (see
// ScrollBarLayout::TroughStep), each once at the press and again while held: after
// kFirstRepeatMs, then every kRepeatMs, wherever the pointer goes, until the release. The thumb
// follows a drag. A middle press in the track moves the thumb under the pointer and drags it.
// Keys: Left and Up step down, Right and Down up, Page Up and Page Down by LargeChange, Home and
// End to the ends. Every change the user makes goes through Scroll().
class TScrollBar : public TWinControl {
  public:
    static constexpr int kFirstRepeatMs = 500;
    static constexpr int kRepeatMs = 50;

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

    void Paint(Canvas& canvas, const TRect& where) override;
    void HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void HandleMouseMove(TShiftState shift, int x, int y) override;
    void HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void HandleHorizontalWheel(int steps) override;
    void HandleReleasedElsewhere(TMouseButton button) override;
    bool HandleKey(const TKeyEvent& key) override;
    void Enter(bool byKeyboard) override;
    void Exit() override;
    void WindowFocusChanged(bool focused) override;
    std::optional<TAccessValue> AccessValue() const override;
    bool SetAccessValue(double value) override;

  protected:
    TAccessRole NaturalRole() const override { return TAccessRole::Slider; }
    TAccessStates NaturalStates() const override { return asHorizontal; }

  private:
    // What the mouse holds since its press.
    enum class Held { Nothing, LeftArrow, RightArrow, TroughBefore, TroughAfter, Thumb, Middle };

    ScrollBarLayout Layout() const;
    // One step of the held arrow or trough.
    void Step();
    // The thumb dragged with the pointer at `x`; `press` for the press that starts the drag.
    void DragThumb(int x, bool press);
    void Release();

    int position_ = 0;
    Held held_ = Held::Nothing;
    TMouseButton heldBy_ = TMouseButton::mbLeft;
    // Where in the thumb the pointer holds it.
    int grip_ = 0;
    AutoRepeat repeat_{kFirstRepeatMs, kRepeatMs};
};
