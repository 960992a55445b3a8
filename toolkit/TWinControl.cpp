/*
 * Orders a container's children for painting, hit testing and tabbing. PaintOrder puts drawn
 * children before windowed ones, each group in child order. ControlAt walks that order backwards
 * to find the topmost visible child under a point, and recurses into containers. TabOrdered keeps
 * only the windowed children, sorted by TabOrder.
 */
#include "toolkit/TWinControl.h"

#include "toolkit/TForm.h"

#include <algorithm>

std::vector<TControl*> TWinControl::PaintOrder() const {
    std::vector<TControl*> order;
    order.reserve(controls_.size());
    for (TControl* child : controls_) {
        if (!child->IsWindowed()) {
            order.push_back(child);
        }
    }
    for (TControl* child : controls_) {
        if (child->IsWindowed()) {
            order.push_back(child);
        }
    }
    return order;
}

TControl* TWinControl::ControlAt(TPoint formPoint) {
    const std::vector<TControl*> order = PaintOrder();
    // This is the reverse of paint order, so the first hit is the child drawn on top.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        TControl* child = *it;
        if (!child->Visible || !child->VisibleRectInForm().Contains(formPoint)) {
            continue;
        }
        // A container that is hit answers itself when none of its own children is hit.
        if (auto* container = dynamic_cast<TWinControl*>(child)) {
            return container->ControlAt(formPoint);
        }
        return child;
    }
    return this;
}

std::vector<TWinControl*> TWinControl::TabOrdered() const {
    std::vector<TWinControl*> windowed;
    for (TControl* child : controls_) {
        if (auto* w = dynamic_cast<TWinControl*>(child)) {
            windowed.push_back(w);
        }
    }
    std::stable_sort(
        windowed.begin(), windowed.end(),
        [](const TWinControl* a, const TWinControl* b) { return a->TabOrder < b->TabOrder; });
    return windowed;
}

bool TWinControl::Focused() const {
    const TForm* form = Form();
    return form != nullptr && form->ActiveControl() == this && form->HasWindowFocus();
}
