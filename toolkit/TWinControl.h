#pragma once

#include "toolkit/TControl.h"

#include <vector>

// A control that contains others and can sit in the tab order.
class TWinControl : public TControl {
  public:
    using TControl::TControl;

    int TabOrder = 0;
    bool TabStop = false;

    bool IsWindowed() const override { return true; }

    // The form's focus moved to this control (`byKeyboard`: Tab, or the first focus of a shown
    // window) or away from it; and the window itself gained or lost the keyboard focus while
    // this control is the form's active one.
    virtual void Enter(bool byKeyboard) { (void)byKeyboard; }
    virtual void Exit() {}
    virtual void WindowFocusChanged(bool focused) { (void)focused; }
    // A key pressed while this control has the focus. False: not used, the form may use it.
    virtual bool HandleKey(const TKeyEvent& key) {
        (void)key;
        return false;
    }
    // Whether this control is the form's active control in a window that has the keyboard focus.
    bool Focused() const;

    // The child under `formPoint`, in drawing order (windowed children above drawn ones, later
    // siblings above earlier ones), descending into containers; this control when no child is hit.
    TControl* ControlAt(TPoint formPoint);
    // Children in the order they were given this parent.
    const std::vector<TControl*>& Children() const { return controls_; }
    // Children in the order they are painted (bottom first).
    std::vector<TControl*> PaintOrder() const;
    // Windowed children sorted by tab order, creation order breaking ties.
    std::vector<TWinControl*> TabOrdered() const;

  private:
    friend class TControl;
    std::vector<TControl*> controls_;
};
