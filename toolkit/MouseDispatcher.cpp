/*
 * Delivers each mouse event to the capturing control or, without one, to the control under the
 * point, converting the window position to that control's coordinates. A left press sets the
 * capture and a left release ends it after deciding the click. Right and middle presses only
 * record where they landed, so the holder can learn of a release elsewhere.
 */
#include "toolkit/MouseDispatcher.h"

#include "toolkit/TWinControl.h"

namespace {

void FireDown(TControl* c, TMouseButton button, TShiftState shift, TPoint at) {
    const TPoint local = c->FormToLocal(at);
    c->HandleMouseDown(button, shift, local.X, local.Y);
}

void FireUp(TControl* c, TMouseButton button, TShiftState shift, TPoint at) {
    const TPoint local = c->FormToLocal(at);
    c->HandleMouseUp(button, shift, local.X, local.Y);
}

} // namespace

TControl* MouseDispatcher::Target(TPoint at) {
    return capture_ != nullptr ? capture_ : root_.ControlAt(at);
}

TControl* MouseDispatcher::Press(TMouseButton button, TShiftState shift, TPoint at) {
    TControl* target = Target(at);
    // Only a left press with nothing captured takes the capture; a left press while another button
    // holds it keeps the current holder. ssDouble marks a double click's second press, which arms
    // no click.
    if (button == TMouseButton::mbLeft && capture_ == nullptr) {
        capture_ = target;
        clickArmed_ = (shift & ssDouble) == 0;
    }
    if (button == TMouseButton::mbRight) {
        rightPressedOn_ = target;
    } else if (button == TMouseButton::mbMiddle) {
        middlePressedOn_ = target;
    }
    FireDown(target, button, shift, at);
    return target;
}

TControl* MouseDispatcher::Move(TShiftState shift, TPoint at) {
    TControl* target = Target(at);
    const TPoint local = target->FormToLocal(at);
    target->HandleMouseMove(shift, local.X, local.Y);
    return target;
}

TControl* MouseDispatcher::Release(TMouseButton button, TShiftState shift, TPoint at) {
    TControl* target = Target(at);
    if (button == TMouseButton::mbLeft && capture_ != nullptr) {
        capture_ = nullptr;
        // Target ran before the capture was cleared, so target is still the holder here; the click
        // needs the release inside its visible part.
        const bool click = clickArmed_ && target->VisibleRectInForm().Contains(at);
        clickArmed_ = false;
        if (click) {
            target->HandleClick();
        }
    }
    FireUp(target, button, shift, at);
    // Picked for the left button too, but used only for right and middle below.
    TControl*& pressedOn = button == TMouseButton::mbRight ? rightPressedOn_ : middlePressedOn_;
    if (button != TMouseButton::mbLeft) {
        TControl* holder = pressedOn;
        pressedOn = nullptr;
        // A release on the pressed control already reached it as OnMouseUp; only a release
        // elsewhere sends the extra notice.
        if (holder != nullptr && holder != target) {
            holder->HandleReleasedElsewhere(button);
        }
    }
    return target;
}

TControl* MouseDispatcher::Wheel(int steps, TPoint at) {
    TControl* target = Target(at);
    target->HandleHorizontalWheel(steps);
    return target;
}

void MouseDispatcher::CancelCapture() {
    TControl* holder = capture_;
    if (holder == nullptr) {
        return;
    }
    capture_ = nullptr;
    clickArmed_ = false;
    const TRect r = holder->BoundsInForm();
    // One pixel above and left of the bounds, so the release point lies outside the holder.
    FireUp(holder, TMouseButton::mbLeft, 0, {r.Left - 1, r.Top - 1});
}
