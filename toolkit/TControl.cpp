/*
 * Implements the base control's geometry, parent links, inherited colour and font, default mouse
 * dispatch to the event slots, and the screen-reader queries. Bounds are kept relative to the
 * parent, and BoundsInForm and VisibleRectInForm walk up the parent chain to the root form to turn
 * them into form coordinates and clip them. Colour and font defer up the same chain while
 * ParentColor or ParentFont is set. Repainting always goes through Invalidate, which asks the root
 * form to redraw the control's visible part. Accessibility answers take Access's explicit values
 * first, and the setters tell the global observer only on a real change.
 */
#include "toolkit/TControl.h"

#include "toolkit/TApplication.h"
#include "toolkit/TForm.h"
#include "toolkit/TWinControl.h"

#include <algorithm>

// Equal bounds return early, with no repaint. Otherwise the old area is invalidated before the
// move and the new one after, so both the place it left and the place it now covers get redrawn.
void TControl::SetBounds(int left, int top, int width, int height) {
    if (bounds_ == TRect{left, top, width, height}) {
        return;
    }
    Invalidate();
    bounds_ = {left, top, width, height};
    Invalidate();
}

// The control leaves its old parent's list before joining the new one, so it is never in two
// lists. Setting the same parent again moves it to the end of that parent's list.
void TControl::SetParent(TWinControl* parent) {
    if (parent_ != nullptr) {
        std::erase(parent_->controls_, this);
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->controls_.push_back(this);
    }
}

// The root is found by following parents; the result is null when that root is not a TForm, for
// example a control not yet placed on a form.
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

// Each level adds its parent's form offset: a control at (10, 20) in a panel at (5, 5) on the form
// lies at (15, 25).
TRect TControl::BoundsInForm() const {
    // The form is the root; its bounds are its client area at (0, 0).
    if (parent_ == nullptr) {
        return {0, 0, Width(), Height()};
    }
    const TRect origin = parent_->BoundsInForm();
    return bounds_.Offset(origin.Left, origin.Top);
}

// Recursive, so the result is cut by every ancestor in turn; a control scrolled or placed outside
// its parent gets an empty rect.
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

TAccessRole TControl::AccessRole() const {
    return Access.Role.value_or(NaturalRole());
}

// Order of precedence: the explicit name, then the labelling control's own AccessName (which may
// itself defer further), then the caption the class reports.
std::string TControl::AccessName() const {
    if (!Access.Name.empty()) {
        return Access.Name;
    }
    if (Access.LabelledBy != nullptr) {
        return Access.LabelledBy->AccessName();
    }
    return NaturalName();
}

std::string TControl::AccessDescription() const {
    if (!Access.Description.empty()) {
        return Access.Description;
    }
    // The hint counts as a description only while ShowHint is set.
    return ShowHint ? Hint : std::string();
}

void TControl::SetAccessName(const std::string& name) {
    if (name == Access.Name) {
        return;
    }
    Access.Name = name;
    if (TAccessObserver* observer = Accessibility::Observer()) {
        observer->NameChanged(*this);
    }
}

void TControl::SetAccessDescription(const std::string& description) {
    if (description == Access.Description) {
        return;
    }
    Access.Description = description;
    if (TAccessObserver* observer = Accessibility::Observer()) {
        observer->DescriptionChanged(*this);
    }
}

// Every ancestor must be Visible, the root must be a mapped form, and some part must survive the
// clipping.
bool TControl::Showing() const {
    for (const TControl* control = this; control != nullptr; control = control->parent_) {
        if (!control->Visible) {
            return false;
        }
    }
    const TForm* form = Form();
    return form != nullptr && form->WindowMapped() && !VisibleRectInForm().IsEmpty();
}

bool TControl::TakesUserInput() const {
    const TForm* form = Form();
    return form != nullptr && Showing() && !form->InputBlocked();
}

// Enabled and sensitive are always reported. Focusable and focused apply only to windowed controls
// with TabStop, so a focused control without TabStop reports no focus.
TAccessStates TControl::AccessStates() const {
    TAccessStates states = asEnabled | asSensitive | NaturalStates();
    if (Visible) {
        states |= asVisible;
    }
    if (Showing()) {
        states |= asShowing;
    }
    if (const auto* windowed = dynamic_cast<const TWinControl*>(this)) {
        if (windowed->TabStop) {
            states |= asFocusable;
        }
        if (windowed->TabStop && windowed->Focused()) {
            states |= asFocused;
        }
    }
    return states;
}

// Only push buttons and links accept the click, and only while the mouse could reach them. The
// click is handed to Dispatch rather than run here; true means it was handed over.
bool TControl::AccessClick() {
    const TAccessRole role = AccessRole();
    if ((role != TAccessRole::PushButton && role != TAccessRole::Link) || !TakesUserInput()) {
        return false;
    }
    Dispatch([this] { HandleClick(); });
    return true;
}

// Without a root form there is nothing to repaint, so nothing happens.
void TControl::Invalidate() {
    if (TForm* form = Form()) {
        form->InvalidateRect(VisibleRectInForm());
    }
}
