/*
 * Paints a shape as a pen-coloured fill with a brush-coloured fill inset one pixel on every side.
 */
#include "toolkit/TShape.h"

#include "toolkit/Canvas.h"

void TShape::SetBrushColor(TColor color) {
    if (color == brushColor_) {
        return;
    }
    brushColor_ = color;
    Invalidate();
}

void TShape::Paint(Canvas& canvas, const TRect& r) {
    canvas.FillRect(r, ResolveColor(PenColor));
    // A 10x6 rectangle leaves an 8x4 interior at offset 1,1.
    canvas.FillRect({r.Left + 1, r.Top + 1, r.Width - 2, r.Height - 2}, ResolveColor(brushColor_));
}
