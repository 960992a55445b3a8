#pragma once

#include "toolkit/TControl.h"

#include <string>
#include <vector>

// Lines of text (separated by '\n') on the parent's background, left-aligned three pixels in,
// the block centred vertically.
class TMessageText : public TControl {
  public:
    using TControl::TControl;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // The caption's lines; none for an empty caption.
    std::vector<std::string> Lines() const;

    void Paint(Canvas& canvas, const TRect& where) override;

  private:
    std::string caption_;
};
