/*
 * Starts and stops the backend timer as Enabled changes, and hands each tick to OnTimer through
 * Dispatch while enabled.
 */
#include "toolkit/TTimer.h"

#include "toolkit/Backend.h"
#include "toolkit/TApplication.h"

TTimer::~TTimer() {
    if (timerId_) {
        backend_.StopTimer(*timerId_);
    }
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    if (!enabled) {
        enabled_ = false;
        if (timerId_) {
            backend_.StopTimer(*timerId_);
        }
        timerId_.reset();
        return;
    }
    // The tick captures this, which is why the destructor stops any running timer.
    timerId_ = backend_.StartTimer(Interval, [this] { Tick(); });
    if (!timerId_) {
        throw EToolkitError("Not enough timers available");
    }
    enabled_ = true;
}

void TTimer::Tick() {
    // Ticks that arrive while disabled, or with no handler set, do nothing.
    if (enabled_ && OnTimer) {
        Dispatch([this] { OnTimer(this); });
    }
}
