#pragma once

#include "toolkit/TWinControl.h"

// A container with an etched frame whose top line is interrupted by the caption.
class TGroupBox : public TWinControl {
  public:
    explicit TGroupBox(std::string name);

    std::string Caption;

    void Paint(Canvas& canvas, const TRect& where) override;

  protected:
    TAccessRole NaturalRole() const override { return TAccessRole::Panel; }
    std::string NaturalName() const override { return Caption; }
};
