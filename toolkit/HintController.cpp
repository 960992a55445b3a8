/*
 * Runs the hint's two timers: PointerOver starts the show timer for a control with a non-empty
 * hint, ShowNow puts the hint below the pointer and starts the hide timer, and HideNow takes the
 * hint down. Each path stops timer_ before starting another, so one timer at most is pending.
 */
#include "toolkit/HintController.h"

#include "toolkit/Backend.h"
#include "toolkit/TControl.h"

HintController::~HintController() {
    // Stops a pending timer, whose callback holds this.
    StopTimer();
}

void HintController::PointerOver(TControl* control) {
    // A control that shows no hint counts as no control, so moving between two such controls
    // changes nothing.
    if (control != nullptr && (!control->ShowHint || control->Hint.empty())) {
        control = nullptr;
    }
    // The same control as before, null included: a pending wait or a shown hint is left alone.
    if (control == control_) {
        return;
    }
    Cancel();
    control_ = control;
    if (control_ != nullptr) {
        timer_ = backend_.StartTimer(kShowDelayMs, [this] { ShowNow(); });
    }
}

void HintController::Cancel() {
    HideNow();
    control_ = nullptr;
}

void HintController::StopTimer() {
    if (timer_) {
        backend_.StopTimer(*timer_);
    }
    timer_.reset();
}

void HintController::ShowNow() {
    StopTimer();
    if (control_ == nullptr) {
        return;
    }
    TPoint at = backend_.PointerPosition();
    backend_.ShowHint(control_->Hint, {at.X, at.Y + 20}, clInfoBk);
    showing_ = true;
    timer_ = backend_.StartTimer(kHideDelayMs, [this] { HideNow(); });
}

void HintController::HideNow() {
    StopTimer();
    if (showing_) {
        backend_.HideHint();
    }
    showing_ = false;
    // control_ stays set: the hint returns only after the pointer leaves and comes back.
}
