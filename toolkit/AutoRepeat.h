#pragma once

#include <functional>
#include <optional>

class Backend;

// A step that repeats while a button is held: once after a first delay, then every interval,
// until stopped. No timer runs while stopped, and destruction stops it.
class AutoRepeat {
  public:
    AutoRepeat(int firstDelayMs, int intervalMs)
        : firstDelayMs_(firstDelayMs), intervalMs_(intervalMs) {}
    ~AutoRepeat();
    AutoRepeat(const AutoRepeat&) = delete;
    AutoRepeat& operator=(const AutoRepeat&) = delete;

    // Starts afresh; a platform without a timer left leaves the step unrepeated.
    void Start(Backend& backend, std::function<void()> step);
    void Stop();
    bool Running() const { return timer_.has_value(); }

  private:
    void Tick();

    int firstDelayMs_;
    int intervalMs_;
    Backend* backend_ = nullptr;
    std::optional<int> timer_;
    bool repeating_ = false;
    std::function<void()> step_;
};
