#pragma once

// Inside desktop/ only: the pick mode's magnifier.

#include "colour/TColor.h"
#include "desktop/ScreenGeometry.h"

#include <X11/Xlib.h>

#include <array>
#include <optional>
#include <vector>

// A small override-redirect window beside the pointer showing the 9 x 9 screen pixels around
// it at 11x, the centre pixel outlined, and the centre's HTML code below. Each Follow() makes one
// screen read; nothing runs between calls.
class Magnifier {
  public:
    static constexpr int kCells = 9;
    static constexpr int kZoom = 11;
    static constexpr int kRadius = kCells / 2;
    static constexpr int kGrid = kCells * kZoom;
    static constexpr int kStripHeight = 20;
    static constexpr int kBorder = 1;
    // The window's size, its border included.
    static constexpr int kOuterWidth = kGrid + 2 * kBorder;
    static constexpr int kOuterHeight = kGrid + kStripHeight + 2 * kBorder;
    // Pixels left free between the magnified square and the magnifier (the crosshair's arms).
    static constexpr int kGap = 12;

    // Creates the window (not yet shown) on the default screen.
    explicit Magnifier(Display* display);
    ~Magnifier();
    Magnifier(const Magnifier&) = delete;
    Magnifier& operator=(const Magnifier&) = delete;

    Window Id() const { return window_; }

    // Moves beside the pointer at root (x, y), reads the pixels around it and draws them;
    // shows the window the first time.
    void Follow(int x, int y);
    // Draws the last pixels read again (after an Expose); no screen read.
    void Redraw();

  private:
    void ReadAround(int x, int y);
    void DrawCode(TColor color);

    Display* display_;
    Window root_;
    Window window_ = 0;
    GC gc_ = nullptr;
    ScreenRect screen_;
    std::vector<ScreenRect> monitors_;
    // The raw screen pixel of each cell, row by row; nothing where the read found no pixel.
    std::array<std::optional<unsigned long>, kCells * kCells> cells_{};
    TColor centre_ = clUnreadablePixel;
    std::optional<ScreenRect> placed_;
};
