/*
 * A single-line text control: changing the caption repaints and reports the new accessible name,
 * painting fills the box unless transparent and draws the caption at the top-left corner, and
 * auto-sizing fits the box to the measured text.
 */
#include "toolkit/TLabel.h"

#include "toolkit/Canvas.h"
#include "toolkit/TWinControl.h"

TLabel::TLabel(std::string name) : TControl(std::move(name)) {
    // Until changed, the fill follows the parent's colour.
    ParentColor = true;
}

void TLabel::SetCaption(const std::string& caption) {
    if (caption == caption_) {
        return;
    }
    caption_ = caption;
    Invalidate();
    if (TAccessObserver* observer = Accessibility::Observer()) {
        observer->NameChanged(*this);
    }
}

void TLabel::Paint(Canvas& canvas, const TRect& where) {
    if (!Transparent) {
        canvas.FillRect(where, ResolveColor(EffectiveColor()));
    }
    const TFont& font = EffectiveFont();
    canvas.DrawText(where.Left, where.Top, caption_, font, ResolveColor(font.Color));
}

void TLabel::AdjustSize(TextMetrics& metrics) {
    if (!AutoSize) {
        return;
    }
    const TFont& font = EffectiveFont();
    SetBounds(Left(), Top(), metrics.TextWidth(font, caption_), metrics.LineHeight(font));
}
