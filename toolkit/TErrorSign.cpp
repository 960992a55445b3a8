/*
 * Paints a red square in a thin raised frame, then centres a bold white 40-pixel serif "!" inside
 * the frame's inset.
 */
#include "toolkit/TErrorSign.h"

#include "toolkit/FrameDrawing.h"
#include "toolkit/TextLayout.h"

namespace {
const TFont kMarkFont{"serif", -40, true, clWhite};
}

void TErrorSign::Paint(Canvas& canvas, const TRect& r) {
    DrawBox(canvas, TFrameBox::ThinUp, r, FrameColor::Red);
    const int d = FrameInset(TFrameBox::ThinUp);
    DrawCentredText(canvas, {r.Left + d, r.Top + d, r.Width - 2 * d, r.Height - 2 * d}, "!",
                    kMarkFont);
}
