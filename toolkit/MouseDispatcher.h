#pragma once

#include "toolkit/Types.h"

class TControl;
class TWinControl;

// Routes one window's mouse events to its controls, with the capture and click rules the windows
// rely on. Positions are window client coordinates; handlers receive them in control coordinates.
//
//   event                    | nothing captured                   | control C holds the capture
//   -------------------------+------------------------------------+------------------------------
//   left press at p          | hit(p) gets OnMouseDown and the    | C gets OnMouseDown
//                            | capture; a click is armed unless   |
//                            | the press is a double click's 2nd  |
//   right/middle press at p  | hit(p) gets OnMouseDown; no capture| C gets OnMouseDown
//   move to p                | hit(p) gets OnMouseMove            | C gets OnMouseMove, anywhere
//   left release at p        | hit(p) gets OnMouseUp              | capture ends first; then, if
//                            |                                    | armed and p is inside C, C
//                            |                                    | gets OnClick; then OnMouseUp
//   right/middle release     | hit(p) gets OnMouseUp              | C gets OnMouseUp
//   cancel (error, grab lost)| nothing                            | capture ends; C gets a left
//                            |                                    | OnMouseUp at a point outside
//
// hit(p) is the topmost visible control under p: windowed controls lie above the drawn ones of
// the same parent and later siblings above earlier ones. Every move carries the shift state
// (ssLeft and the others) as the backend reports it.
class MouseDispatcher {
  public:
    explicit MouseDispatcher(TWinControl& root) : root_(root) {}

    // Each returns the control the event was delivered to.
    TControl* Press(TMouseButton button, TShiftState shift, TPoint at);
    TControl* Move(TShiftState shift, TPoint at);
    TControl* Release(TMouseButton button, TShiftState shift, TPoint at);
    // Steps of a sideways wheel (negative: to the left), to the control under the pointer.
    TControl* Wheel(int steps, TPoint at);
    void CancelCapture();

    TControl* Capture() const { return capture_; }
    // Drops the capture without any event, as when the window manager takes over the pointer.
    void ForgetCapture() { capture_ = nullptr; }

  private:
    TControl* Target(TPoint at);

    TWinControl& root_;
    TControl* capture_ = nullptr;
    // Where the right and the middle button were pressed: they capture nothing (their release
    // goes where the pointer is), but a control they hold (a scroll bar's arrow) is told of the
    // release all the same.
    TControl* rightPressedOn_ = nullptr;
    TControl* middlePressedOn_ = nullptr;
    bool clickArmed_ = false;
};
