#pragma once

#include "toolkit/Canvas.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

class FontCache;

// Draws into a window's back buffer: solid fills with the core protocol, pictures with
// XPutImage (blended through X Render where they have alpha), text with Xft.
class PixmapCanvas : public Canvas {
  public:
    struct Target {
        Display* display;
        unsigned long pixmap;
        Visual* visual;
        unsigned long colormap;
        int depth;
    };
    PixmapCanvas(const Target& target, FontCache& fonts);
    ~PixmapCanvas() override;
    PixmapCanvas(const PixmapCanvas&) = delete;
    PixmapCanvas& operator=(const PixmapCanvas&) = delete;

    void SetClip(const TRect& clip) override;
    void FillRect(const TRect& rect, Rgb color) override;
    void DrawPixels(int left, int top, int width, int height, const std::uint32_t* argb) override;
    void DrawText(int left, int top, const std::string& text, const TFont& font,
                  Rgb color) override;
    int TextWidth(const TFont& font, const std::string& text) override;
    int LineHeight(const TFont& font) override;

  private:
    unsigned long PixelOf(Rgb color) const;
    void BlendPixels(int left, int top, int width, int height, const std::uint32_t* argb);

    Target target_;
    FontCache& fonts_;
    GC gc_;
    XftDraw* draw_ = nullptr;
    TRect clip_;
};
