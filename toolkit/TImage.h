#pragma once

#include "resources/Picture.h"
#include "toolkit/TControl.h"

#include <vector>

// A picture drawn at its natural size (centred on request) or stretched to the control by
// repeating columns and rows, never smoothed. Transparent picture pixels show what lies beneath.
class TImage : public TControl {
  public:
    using TControl::TControl;

    bool Center = false;
    bool Stretch = false;

    // With AutoSize the control takes the picture's size.
    void SetPicture(const ::Picture* picture, bool autoSize);

    void Paint(Canvas& canvas, const TRect& where) override;

  private:
    const ::Picture* picture_ = nullptr;
    std::vector<std::uint32_t> stretched_;
    TRect stretchedFor_;
};

// Nearest-neighbour scaling of a picture to width x height: each destination pixel takes the
// source pixel under its centre, (2x + 1) * source width / (2 * width), and likewise for rows.
std::vector<std::uint32_t> StretchPicture(const Picture& picture, int width, int height);
