#pragma once

#include "toolkit/Canvas.h"

#include <vector>

// An in-memory canvas: exact pixels for fills and pictures; text is measured, not drawn,
// with a fixed-pitch metric (6 pixels a character, line height = font size + 3).
class RgbCanvas : public Canvas {
  public:
    RgbCanvas(int width, int height);

    Rgb Pixel(int x, int y) const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Resize(int width, int height);

    void SetClip(const TRect& clip) override { clip_ = clip; }
    void FillRect(const TRect& rect, Rgb color) override;
    void DrawPixels(int left, int top, int width, int height, const std::uint32_t* argb) override;
    void DrawText(int left, int top, const std::string& text, const TFont& font,
                  Rgb color) override;
    int TextWidth(const TFont& font, const std::string& text) override;
    int LineHeight(const TFont& font) override;

  private:
    int width_;
    int height_;
    TRect clip_;
    std::vector<Rgb> pixels_;
};
