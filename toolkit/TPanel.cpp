/*
 * A bevelled container. Paint draws the outer bevel ring and then the inner one, each shrinking
 * the area left, fills the remaining face in the panel's colour and draws the caption centred over
 * it. Each setter repaints only on a change.
 */
#include "toolkit/TPanel.h"

#include "toolkit/BevelRing.h"
#include "toolkit/TextLayout.h"

TPanel::TPanel(std::string name) : TWinControl(std::move(name)) {}

void TPanel::SetCaption(const std::string& caption) {
    if (caption == caption_) {
        return;
    }
    caption_ = caption;
    Invalidate();
    if (TAccessObserver* observer = Accessibility::Observer()) {
        // The caption is the panel's accessible name, so observers are told of the change.
        observer->NameChanged(*this);
    }
}

void TPanel::SetBevelOuter(TBevelCut cut) {
    if (cut == bevelOuter_) {
        return;
    }
    bevelOuter_ = cut;
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut cut) {
    if (cut == bevelInner_) {
        return;
    }
    bevelInner_ = cut;
    Invalidate();
}

void TPanel::Paint(Canvas& canvas, const TRect& where) {
    TRect face = PaintBevelRing(canvas, where, bevelOuter_);
    face = PaintBevelRing(canvas, face, bevelInner_);
    canvas.FillRect(face, ResolveColor(EffectiveColor()));
    // Centred on the whole panel, so the caption stays put when the bevels change.
    DrawCentredText(canvas, where, caption_, EffectiveFont());
}
