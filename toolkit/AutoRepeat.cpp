#include "toolkit/AutoRepeat.h"

#include "toolkit/Backend.h"

AutoRepeat::~AutoRepeat() {
    Stop();
}

void AutoRepeat::Start(Backend& backend, std::function<void()> step) {
    Stop();
    backend_ = &backend;
    step_ = std::move(step);
    repeating_ = false;
    timer_ = backend.StartTimer(firstDelayMs_, [this] { Tick(); });
}

void AutoRepeat::Stop() {
    if (timer_ && backend_ != nullptr) {
        backend_->StopTimer(*timer_);
    }
    timer_.reset();
}

void AutoRepeat::Tick() {
    if (!repeating_) {
        // The first delay is over: from now on the shorter interval.
        backend_->StopTimer(*timer_);
        repeating_ = true;
        timer_ = backend_->StartTimer(intervalMs_, [this] { Tick(); });
    }
    // A copy: the step may stop or restart this repeat.
    const std::function<void()> step = step_;
    step();
}
