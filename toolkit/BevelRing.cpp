/*
 * Paints one bevel ring in the two button colours and returns the rectangle inside it.
 */
#include "toolkit/BevelRing.h"

TRect PaintBevelRing(Canvas& canvas, const TRect& r, TBevelCut cut) {
    if (cut == TBevelCut::bvNone || r.IsEmpty()) {
        return r;
    }
    const Rgb shadow = ResolveColor(clBtnShadow);
    const Rgb highlight = ResolveColor(clBtnHighlight);
    // Only bvLowered swaps the colours; every other cut, bvSpace included, puts the highlight on
    // the top and left edges.
    const bool lowered = cut == TBevelCut::bvLowered;
    const Rgb top = lowered ? shadow : highlight;
    const Rgb bottom = lowered ? highlight : shadow;
    canvas.FillRect({r.Left, r.Top, r.Width - 1, 1}, top);
    canvas.FillRect({r.Left, r.Top, 1, r.Height - 1}, top);
    canvas.FillRect({r.Right() - 1, r.Top, 1, r.Height}, bottom);
    canvas.FillRect({r.Left, r.Bottom() - 1, r.Width, 1}, bottom);
    return {r.Left + 1, r.Top + 1, r.Width - 2, r.Height - 2};
}
