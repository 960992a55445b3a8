#pragma once

#include "toolkit/SystemColors.h"
#include "toolkit/Types.h"

#include <cstdint>
#include <string>

// Font measurement, which layout needs before anything is drawn.
class TextMetrics {
  public:
    virtual ~TextMetrics() = default;
    virtual int TextWidth(const TFont& font, const std::string& text) = 0;
    virtual int LineHeight(const TFont& font) = 0;
};

// The drawing seam: everything the toolkit paints goes through these few calls. Coordinates are
// window client pixels; every call is clipped to the current clip rectangle. A canvas measures
// text too, so painting code needs nothing else.
class Canvas : public TextMetrics {
  public:
    virtual void SetClip(const TRect& clip) = 0;
    virtual void FillRect(const TRect& rect, Rgb color) = 0;
    // 0xAARRGGBB pixels, row-major, `width` per row; alpha 0 leaves the pixel beneath.
    virtual void DrawPixels(int left, int top, int width, int height,
                            const std::uint32_t* argb) = 0;
    // One line of text with its top-left corner at (left, top).
    virtual void DrawText(int left, int top, const std::string& text, const TFont& font,
                          Rgb color) = 0;
};
