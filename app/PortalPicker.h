#pragma once

#include "desktop/x11display/XDisplay.h"
#include "portal/PortalColorPick.h"
#include "services/OutsideColorPicker.h"
#include "toolkit/Backend.h"

#include <functional>
#include <memory>
#include <optional>

// The outside picker of an XWayland session: the desktop portal's colour pick, run on the
// toolkit's event loop (the bus connection's descriptor watched, its time limit as a timer).
class PortalPicker : public OutsideColorPicker {
  public:
    // parentWindow gives the X window the portal's picker belongs to (0: none).
    PortalPicker(Backend& backend, XDisplay* display, std::function<unsigned long()> parentWindow);
    ~PortalPicker() override;

    // Asks the server once, at the first call: the plain X start never pays for it.
    bool Needed() override;
    bool Running() const override { return pick_ != nullptr; }
    // `done` runs from the event loop when the pick ends; at once when it cannot start.
    void Start(std::function<void(const PickResult&)> done) override;

  private:
    void Step();
    void Rearm();
    void StopWatching();

    Backend& backend_;
    XDisplay* display_;
    std::function<unsigned long()> parentWindow_;
    std::optional<bool> xwayland_;
    std::unique_ptr<PortalColorPick> pick_;
    std::function<void(const PickResult&)> done_;
    int watchedFd_ = -1;
    std::optional<int> timer_;
};
