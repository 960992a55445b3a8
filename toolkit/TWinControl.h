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

    // The child under `formPoint`, in drawing order (windowed children above drawn ones, later
    // siblings above earlier ones), descending into containers; this control when no child is hit.
    TControl* ControlAt(TPoint formPoint);
    // Children in the order they are painted (bottom first).
    std::vector<TControl*> PaintOrder() const;
    // Windowed children sorted by tab order, creation order breaking ties.
    std::vector<TWinControl*> TabOrdered() const;

  private:
    friend class TControl;
    std::vector<TControl*> controls_;
};
