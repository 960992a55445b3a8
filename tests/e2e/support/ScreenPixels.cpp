/*
 * Reads pixels from the root window with XGetImage and turns each into 0xRRGGBB using the image's
 * channel masks, whatever the visual's bit layout. RootSnapshot holds one captured rectangle and
 * translates root coordinates into it. RootPixel is simply a 1x1 snapshot.
 */
#include "tests/e2e/support/ScreenPixels.h"

#include <X11/Xutil.h>

#include <cstdio>
#include <string>

namespace {

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The channel a mask selects, scaled to 8 bits whatever its width.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    // Finds the lowest set bit of the mask; a zero mask returns earlier, so this loop always ends.
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const unsigned long maximum = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    // Rounds to the nearest value. A 5-bit channel has maximum 31, so value 16 gives
    // (16*255+15)/31 = 132.
    return static_cast<std::uint32_t>((value * 255 + maximum / 2) / maximum);
}

std::uint32_t Decode(XImage* image, int x, int y) {
    const unsigned long pixel = XGetPixel(image, x, y);
    return Channel(pixel, image->red_mask) << 16 | Channel(pixel, image->green_mask) << 8 |
           Channel(pixel, image->blue_mask);
}

} // namespace

RootSnapshot::RootSnapshot(Display* display, int x, int y, int width, int height)
    : left_(x), top_(y) {
    const int screen = DefaultScreen(display);
    // XGetImage needs the rectangle to lie inside the window, so a rectangle that runs off the
    // screen leaves image_ null.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > DisplayWidth(display, screen) ||
        y + height > DisplayHeight(display, screen)) {
        return;
    }
    // Earlier errors are flushed to the old handler before errors are ignored. The second sync
    // collects any error from XGetImage itself, which then returns null.
    XSync(display, False);
    const XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    image_ = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                       static_cast<unsigned>(height), AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
}

RootSnapshot::~RootSnapshot() {
    if (image_ != nullptr) {
        XDestroyImage(image_);
    }
}

std::uint32_t RootSnapshot::At(int x, int y) const {
    return Decode(image_, x - left_, y - top_);
}

std::optional<std::uint32_t> RootPixel(Display* display, int x, int y) {
    const RootSnapshot one(display, x, y, 1, 1);
    if (!one.Valid()) {
        return std::nullopt;
    }
    return one.At(x, y);
}

std::string PixelText(std::uint32_t rgb) {
    char text[8];
    // Keeps 24 bits. "#RRGGBB" plus the terminator fills the 8 characters exactly.
    std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFFu);
    return text;
}
