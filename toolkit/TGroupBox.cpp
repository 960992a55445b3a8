/*
 * Paints the group box: the face colour, inherited from the parent, fills the area, an etched
 * frame starts half a line down, and any caption is drawn over a face-coloured gap in the frame's
 * top edge.
 */
#include "toolkit/TGroupBox.h"

#include "toolkit/Canvas.h"

TGroupBox::TGroupBox(std::string name) : TWinControl(std::move(name)) {
    ParentColor = true;
}

namespace {

void FrameRect(Canvas& canvas, const TRect& r, Rgb color) {
    canvas.FillRect({r.Left, r.Top, r.Width, 1}, color);
    canvas.FillRect({r.Left, r.Bottom() - 1, r.Width, 1}, color);
    canvas.FillRect({r.Left, r.Top, 1, r.Height}, color);
    canvas.FillRect({r.Right() - 1, r.Top, 1, r.Height}, color);
}

} // namespace

void TGroupBox::Paint(Canvas& canvas, const TRect& r) {
    const Rgb face = ResolveColor(EffectiveColor());
    canvas.FillRect(r, face);
    const TFont& font = EffectiveFont();
    const int lineHeight = canvas.LineHeight(font);
    // The top line runs through the middle of the caption: a 14-pixel line height puts it 7 pixels
    // down.
    const int frameTop = r.Top + lineHeight / 2;
    // Etched: a shadow frame with a highlight frame one pixel down and right.
    const TRect frame{r.Left, frameTop, r.Width - 1, r.Bottom() - frameTop - 1};
    FrameRect(canvas, frame.Offset(1, 1), ResolveColor(clBtnHighlight));
    FrameRect(canvas, frame, ResolveColor(clBtnShadow));
    if (Caption.empty()) {
        return;
    }
    const int textLeft = r.Left + 8;
    const int textWidth = canvas.TextWidth(font, Caption);
    // The gap is one pixel wider than the text on each side and covers both etched lines under the
    // caption.
    canvas.FillRect({textLeft - 1, r.Top, textWidth + 2, lineHeight}, face);
    canvas.DrawText(textLeft, r.Top, Caption, font, ResolveColor(font.Color));
}
