#include "toolkit/TControl.h"

#include "toolkit/TForm.h"
#include "toolkit/TWinControl.h"

#include <algorithm>

void TControl::SetBounds(int left, int top, int width, int height) {
    if (bounds_ == TRect{left, top, width, height}) {
        return;
    }
    Invalidate();
    bounds_ = {left, top, width, height};
    Invalidate();
}

void TControl::SetParent(TWinControl* parent) {
    if (parent_ != nullptr) {
        std::erase(parent_->controls_, this);
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->controls_.push_back(this);
    }
}

TForm* TControl::Form() const {
    const TControl* control = this;
    while (control->parent_ != nullptr) {
        control = control->parent_;
    }
    return dynamic_cast<TForm*>(const_cast<TControl*>(control));
}

TColor TControl::EffectiveColor() const {
    if (ParentColor && parent_ != nullptr) {
        return parent_->EffectiveColor();
    }
    return Color;
}

const TFont& TControl::EffectiveFont() const {
    if (ParentFont && parent_ != nullptr) {
        return parent_->EffectiveFont();
    }
    return Font;
}

TRect TControl::BoundsInForm() const {
    // The form is the root; its bounds are its client area at (0, 0).
    if (parent_ == nullptr) {
        return {0, 0, Width(), Height()};
    }
    const TRect origin = parent_->BoundsInForm();
    return bounds_.Offset(origin.Left, origin.Top);
}

TRect TControl::VisibleRectInForm() const {
    if (parent_ == nullptr) {
        return BoundsInForm();
    }
    return BoundsInForm().Intersect(parent_->VisibleRectInForm());
}

TPoint TControl::FormToLocal(TPoint formPoint) const {
    const TRect at = BoundsInForm();
    return {formPoint.X - at.Left, formPoint.Y - at.Top};
}

void TControl::Paint(Canvas&, const TRect&) {}

void TControl::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) {
        OnMouseDown(this, button, shift, x, y);
    }
}

void TControl::HandleMouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) {
        OnMouseMove(this, shift, x, y);
    }
}

void TControl::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) {
        OnMouseUp(this, button, shift, x, y);
    }
}

void TControl::HandleClick() {
    if (OnClick) {
        OnClick(this);
    }
}

void TControl::Invalidate() {
    if (TForm* form = Form()) {
        form->InvalidateRect(VisibleRectInForm());
    }
}
