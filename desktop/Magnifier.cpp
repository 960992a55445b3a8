/*
 * Runs the pick mode's magnifier. Each Follow places the unmanaged window on the monitor under the
 * pointer, copies the 9 x 9 block of screen pixels around the pointer from the root window, and
 * paints them as 11 px cells with the centre outlined and its HTML code in a strip below.
 * ReadAround stores raw pixels in cells_ and the centre's colour in centre_. Redraw and DrawCode
 * paint only from those fields, so an Expose is answered without a second screen read.
 */
#include "desktop/Magnifier.h"

#include "colour/ColorCodes.h"
#include "desktop/CodeGlyphs.h"
#include "desktop/MagnifierPlacement.h"
#include "desktop/Monitors.h"
#include "desktop/XErrorRecorder.h"
#include "desktop/XImageColor.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <string>

namespace {

// The code's glyphs at twice their size, 2 px apart, centred in the strip.
constexpr int kGlyphScale = 2;
constexpr int kGlyphSpacing = 2;

} // namespace

Magnifier::Magnifier(Display* display)
    : display_(display), root_(DefaultRootWindow(display)), screen_(ScreenBounds(display)),
      monitors_(ListMonitors(display)) {
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    // Not managed: no frame, no focus taken, never moved by the window manager.
    attributes.override_redirect = True;
    attributes.save_under = True;
    // With no background, the server leaves exposed areas as they are instead of clearing them;
    // Redraw then paints every cell anyway.
    attributes.background_pixmap = None;
    attributes.border_pixel = BlackPixel(display, screen);
    attributes.event_mask = ExposureMask;
    // The size passed excludes the border: 99 x 119 inside a 1 px border gives the 101 x 121 of
    // kOuterWidth and kOuterHeight.
    window_ = XCreateWindow(
        display, root_, 0, 0, kOuterWidth - 2 * kBorder, kOuterHeight - 2 * kBorder, kBorder,
        CopyFromParent, InputOutput, CopyFromParent,
        CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);
    gc_ = XCreateGC(display, window_, 0, nullptr);
}

Magnifier::~Magnifier() {
    XFreeGC(display_, gc_);
    XDestroyWindow(display_, window_);
}

void Magnifier::Follow(int x, int y) {
    const ScreenRect monitor = MonitorHolding(monitors_, screen_, x, y);
    const ScreenRect place =
        PlaceMagnifier(monitor, x, y, kOuterWidth, kOuterHeight, kRadius, kGap);
    // Moved before the read, so the read never finds the magnifier in the square it shows.
    if (!placed_) {
        XMoveWindow(display_, window_, place.left, place.top);
        XMapRaised(display_, window_);
    } else if (place != *placed_) {
        XWindowChanges changes{};
        changes.x = place.left;
        changes.y = place.top;
        changes.stack_mode = Above;
        XConfigureWindow(display_, window_, CWX | CWY | CWStackMode, &changes);
    }
    placed_ = place;
    ReadAround(x, y);
    Redraw();
}

void Magnifier::ReadAround(int x, int y) {
    cells_.fill(std::nullopt);
    centre_ = clUnreadablePixel;
    // Only the part of the square that lies on the screen: a read past its edge is refused.
    const int left = std::max(x - kRadius, 0);
    const int top = std::max(y - kRadius, 0);
    const int right = std::min(x + kRadius + 1, screen_.width);
    const int bottom = std::min(y + kRadius + 1, screen_.height);
    if (left >= right || top >= bottom) {
        return;
    }
    const ScopedXErrorRecording recordErrors;
    XImage* image = XGetImage(display_, root_, left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return;
    }
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) {
            // Maps a screen pixel to its cell: with the pointer at (100, 50), pixel (96, 46) goes
            // to cell 0 and pixel (100, 50) goes to cell 4 * 9 + 4 = 40, the centre.
            const int cell = (row - y + kRadius) * kCells + (column - x + kRadius);
            cells_[static_cast<std::size_t>(cell)] = XGetPixel(image, column - left, row - top);
        }
    }
    // Only the centre is turned into a colour value, because it is the one whose code is drawn. If
    // the centre went unread, centre_ stays clUnreadablePixel and no code shows.
    if (const auto& centre = cells_[kRadius * kCells + kRadius]) {
        centre_ = ColorOfImagePixel(display_, image, *centre);
    }
    XDestroyImage(image);
}

void Magnifier::Redraw() {
    if (!placed_) {
        return;
    }
    const int screen = DefaultScreen(display_);
    // The magnifier shares the root's visual, so a raw screen pixel is also its drawing colour.
    for (int row = 0; row < kCells; ++row) {
        for (int column = 0; column < kCells; ++column) {
            const auto& pixel = cells_[static_cast<std::size_t>(row * kCells + column)];
            XSetForeground(display_, gc_, pixel ? *pixel : BlackPixel(display_, screen));
            XFillRectangle(display_, window_, gc_, column * kZoom, row * kZoom, kZoom, kZoom);
        }
    }
    // The outline: black, with white inside it, so it shows on any colour; the centre cell's
    // middle 7 x 7 keeps the pixel's colour.
    const int centre = kRadius * kZoom;
    XSetForeground(display_, gc_, BlackPixel(display_, screen));
    XDrawRectangle(display_, window_, gc_, centre, centre, kZoom - 1, kZoom - 1);
    XSetForeground(display_, gc_, WhitePixel(display_, screen));
    XDrawRectangle(display_, window_, gc_, centre + 1, centre + 1, kZoom - 3, kZoom - 3);
    DrawCode(centre_);
    // Xlib buffers requests, so the drawing is pushed out now rather than at the next call that
    // waits on the server.
    XFlush(display_);
}

void Magnifier::DrawCode(TColor color) {
    const int screen = DefaultScreen(display_);
    XSetForeground(display_, gc_, BlackPixel(display_, screen));
    // The strip is blanked first, so an unreadable centre leaves no old code behind.
    XFillRectangle(display_, window_, gc_, 0, kGrid, kGrid, kStripHeight);
    if (color == clUnreadablePixel) {
        return;
    }
    const std::string code = ColorToHtmlCode(color);
    const int advance = kGlyphWidth * kGlyphScale + kGlyphSpacing;
    // The last glyph has no gap after it: the seven characters of "#RRGGBB" span seven advances
    // less one gap.
    const int textWidth = static_cast<int>(code.size()) * advance - kGlyphSpacing;
    int penX = (kGrid - textWidth) / 2;
    const int penY = kGrid + (kStripHeight - kGlyphHeight * kGlyphScale) / 2;
    std::vector<XRectangle> dots;
    for (const char c : code) {
        // A character with no glyph still takes its advance, which leaves a blank.
        if (const Glyph* glyph = GlyphFor(c)) {
            for (int row = 0; row < kGlyphHeight; ++row) {
                for (int column = 0; column < kGlyphWidth; ++column) {
                    // Bit kGlyphWidth - 1 of a glyph row is its leftmost column.
                    if ((*glyph)[static_cast<std::size_t>(row)] >> (kGlyphWidth - 1 - column) & 1) {
                        dots.push_back({static_cast<short>(penX + column * kGlyphScale),
                                        static_cast<short>(penY + row * kGlyphScale), kGlyphScale,
                                        kGlyphScale});
                    }
                }
            }
        }
        penX += advance;
    }
    XSetForeground(display_, gc_, WhitePixel(display_, screen));
    XFillRectangles(display_, window_, gc_, dots.data(), static_cast<int>(dots.size()));
}
