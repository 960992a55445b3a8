#pragma once

#include "toolkit/TControl.h"

// One line of left-aligned text; opaque in its colour (the parent's by default) unless
// transparent; clipped to its box only when it does not size itself to the text.
class TLabel : public TControl {
  public:
    explicit TLabel(std::string name);

    bool AutoSize = true;
    bool Transparent = false;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    void Paint(Canvas& canvas, const TRect& where) override;
    // With AutoSize the label takes the size of its text, growing right and down.
    void AdjustSize(TextMetrics& metrics) override;

  protected:
    TAccessRole NaturalRole() const override { return TAccessRole::Label; }
    std::string NaturalName() const override { return caption_; }

  private:
    std::string caption_;
};
