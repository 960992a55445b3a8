#pragma once

#include "toolkit/TControl.h"

// A rectangle: a 1-pixel outline in the pen colour around an interior in the brush colour.
class TShape : public TControl {
  public:
    using TControl::TControl;

    TColor PenColor = clBlack;

    TColor BrushColor() const { return brushColor_; }
    // A different colour marks the shape for repainting; the same colour does nothing.
    void SetBrushColor(TColor color);

    void Paint(Canvas& canvas, const TRect& where) override;

  private:
    TColor brushColor_ = clWhite;
};
