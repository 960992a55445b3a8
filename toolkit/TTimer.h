#pragma once

#include "toolkit/Events.h"

#include <optional>

class Backend;

// Ticks every Interval milliseconds while enabled. Turning it on when off starts a fresh
// interval; turning it on when on changes nothing; turning it off stops the ticks at once.
class TTimer : public TObject {
  public:
    explicit TTimer(Backend& backend) : backend_(backend) {}
    ~TTimer() override;
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    int Interval = 1000;
    TNotifyEvent OnTimer;

    bool Enabled() const { return enabled_; }
    // Raises EToolkitError "Not enough timers available" when the platform refuses a timer; the
    // timer then stays off.
    void SetEnabled(bool enabled);

  private:
    void Tick();

    Backend& backend_;
    bool enabled_ = false;
    std::optional<int> timerId_;
};
