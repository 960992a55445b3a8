#pragma once

#include <optional>

class Backend;
class TControl;

// The pop-up hint: shows a control's hint once the pointer has rested on it for 500 ms, hides it
// after 2500 ms or when the pointer leaves the control; a hidden hint comes back only after the
// pointer has left and returned.
class HintController {
  public:
    static constexpr int kShowDelayMs = 500;
    static constexpr int kHideDelayMs = 2500;

    explicit HintController(Backend& backend) : backend_(backend) {}
    ~HintController();

    // The control the mouse moved over, or null when it left every control with a hint.
    void PointerOver(TControl* control);
    void Cancel();

  private:
    void StopTimer();
    void ShowNow();
    void HideNow();

    Backend& backend_;
    TControl* control_ = nullptr;
    std::optional<int> timer_;
    bool showing_ = false;
};
