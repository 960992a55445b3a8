#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>

// What the screen shows, read from the root window as a user would see it (cursor excluded).

// 0xRRGGBB of the root pixel at (x, y); nothing when it lies off the screen.
std::optional<std::uint32_t> RootPixel(Display* display, int x, int y);

// A copy of a rectangle of the root window, for checking several pixels of one frame.
class RootSnapshot {
  public:
    // Empty (Valid() false) when the rectangle is not wholly on the screen.
    RootSnapshot(Display* display, int x, int y, int width, int height);
    ~RootSnapshot();
    RootSnapshot(const RootSnapshot&) = delete;
    RootSnapshot& operator=(const RootSnapshot&) = delete;

    bool Valid() const { return image_ != nullptr; }
    // 0xRRGGBB at root coordinates (x, y), which must lie in the rectangle.
    std::uint32_t At(int x, int y) const;

  private:
    XImage* image_ = nullptr;
    int left_ = 0;
    int top_ = 0;
};

// "#RRGGBB", for messages.
std::string PixelText(std::uint32_t rgb);
