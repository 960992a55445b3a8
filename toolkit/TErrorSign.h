#pragma once

#include "toolkit/TControl.h"

// The error sign of the error box: a white "!" on a red square in a thin raised frame.
class TErrorSign : public TControl {
  public:
    using TControl::TControl;

    void Paint(Canvas& canvas, const TRect& where) override;
};
