#pragma once

#include "toolkit/Canvas.h"

// The canvas of a window being drawn by FLTK; clips nest inside FLTK's own damage clip.
class FltkCanvas : public Canvas {
  public:
    ~FltkCanvas() override;

    void SetClip(const TRect& clip) override;
    void FillRect(const TRect& rect, Rgb color) override;
    void DrawPixels(int left, int top, int width, int height, const std::uint32_t* argb) override;
    void DrawText(int left, int top, const std::string& text, const TFont& font,
                  Rgb color) override;
    int TextWidth(const TFont& font, const std::string& text) override;
    int LineHeight(const TFont& font) override;

  private:
    bool clipPushed_ = false;
};
