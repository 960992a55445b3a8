#pragma once

#include "toolkit/TWinControl.h"

// A bevelled container with a centred one-line caption.
class TPanel : public TWinControl {
  public:
    explicit TPanel(std::string name);

    const std::string& Caption() const { return caption_; }
    // Replaced and repainted only when it differs.
    void SetCaption(const std::string& caption);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelOuter(TBevelCut cut);
    void SetBevelInner(TBevelCut cut);

    void Paint(Canvas& canvas, const TRect& where) override;

  protected:
    std::string NaturalName() const override { return caption_; }

  private:
    std::string caption_;
    TBevelCut bevelOuter_ = TBevelCut::bvRaised;
    TBevelCut bevelInner_ = TBevelCut::bvNone;
};
