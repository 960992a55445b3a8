#pragma once

#include "services/PickResult.h"

#include <functional>

// Where the swatch takes a colour from outside our windows when the screen cannot be read (under
// XWayland: the desktop's own picker).
class OutsideColorPicker {
  public:
    virtual ~OutsideColorPicker() = default;
    // True when the swatch must pick through this picker rather than by reading the screen.
    virtual bool Needed() = 0;
    virtual bool Running() const = 0;
    // Starts a pick; `done` runs once, later, from the event loop, when it ends.
    virtual void Start(std::function<void(const PickResult&)> done) = 0;
};
