/*
 * Keeps RGB pixels in row-major order and clips fills and pixel blits to both the clip rectangle
 * and the canvas. Text is measured with a fixed metric and never drawn.
 */
#include "toolkit/headless/RgbCanvas.h"

#include <cstdlib>

RgbCanvas::RgbCanvas(int width, int height) {
    Resize(width, height);
}

void RgbCanvas::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    // Resizing also resets the clip to the whole canvas and clears every pixel to zero.
    clip_ = {0, 0, width, height};
    pixels_.assign(static_cast<std::size_t>(width) * height, 0);
}

Rgb RgbCanvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        // Reads outside the canvas give 0 instead of indexing out of range.
        return 0;
    }
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void RgbCanvas::FillRect(const TRect& rect, Rgb color) {
    const TRect r = rect.Intersect(clip_).Intersect({0, 0, width_, height_});
    for (int y = r.Top; y < r.Bottom(); ++y) {
        for (int x = r.Left; x < r.Right(); ++x) {
            pixels_[static_cast<std::size_t>(y) * width_ + x] = color;
        }
    }
}

void RgbCanvas::DrawPixels(int left, int top, int width, int height, const std::uint32_t* argb) {
    const TRect r =
        TRect{left, top, width, height}.Intersect(clip_).Intersect({0, 0, width_, height_});
    for (int y = r.Top; y < r.Bottom(); ++y) {
        for (int x = r.Left; x < r.Right(); ++x) {
            // Source rows are indexed from the requested origin, so a blit clipped on the left or
            // top still reads the matching source pixels.
            const std::uint32_t p = argb[static_cast<std::size_t>(y - top) * width + (x - left)];
            // Any nonzero alpha writes the colour fully with its alpha dropped; alpha 0 leaves the
            // pixel as it was.
            if ((p >> 24) != 0) {
                pixels_[static_cast<std::size_t>(y) * width_ + x] = p & 0xFFFFFFu;
            }
        }
    }
}

void RgbCanvas::DrawText(int, int, const std::string&, const TFont&, Rgb) {}

int RgbCanvas::TextWidth(const TFont&, const std::string& text) {
    return 6 * static_cast<int>(text.size());
}

int RgbCanvas::LineHeight(const TFont& font) {
    // A font Height of -11 gives a line of 14 pixels.
    return std::abs(font.Height) + 3;
}
