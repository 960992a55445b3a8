#pragma once

#include "toolkit/Types.h"

#include <functional>
#include <stdexcept>

// The root of everything an event handler can receive as its sender.
class TObject {
  public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// An error a handler raises; the application's error box shows its message.
class EToolkitError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
