#include "desktop/pick/Magnifier.h"

#include "colour/ColorCodes.h"
#include "desktop/pick/CodeGlyphs.h"
#include "desktop/pick/MagnifierPlacement.h"
#include "desktop/screen/ScreenGeometry.h"
#include "desktop/screen/XImageColor.h"
#include "desktop/x11display/XErrorRecorder.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <string>

namespace {

// Every magnifier window this process made, destroyed since or not: the error handler knows
// them without a pointer to any magnifier.
std::vector<Window> magnifierWindows;

} // namespace

int Magnifier::FilterErrors(Display* display, XErrorEvent* error) {
    if (std::find(magnifierWindows.begin(), magnifierWindows.end(), error->resourceid) !=
        magnifierWindows.end()) {
        return RecordXErrorQuietly(display, error);
    }
    return RecordXError(display, error);
}

Magnifier::Magnifier(Display* display, int screen)
    : display_(display), screen_(screen), root_(RootWindow(display, screen)),
      size_(MagnifierSizeFor(ScreenDpi(display))), bounds_{0, 0, DisplayWidth(display, screen),
                                                           DisplayHeight(display, screen)},
      monitors_(ListMonitors(display, screen)), vacated_(display, root_) {
    XSetWindowAttributes attributes{};
    // Not managed: no frame, no focus taken, never moved by the window manager.
    attributes.override_redirect = True;
    attributes.save_under = True;
    attributes.background_pixmap = None;
    attributes.border_pixel = BlackPixel(display, screen);
    // Its destruction by another client, which the pick must survive.
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    window_ = XCreateWindow(
        display, root_, 0, 0, static_cast<unsigned>(size_.Grid()),
        static_cast<unsigned>(size_.Grid() + size_.stripHeight),
        static_cast<unsigned>(size_.border), CopyFromParent, InputOutput, CopyFromParent,
        CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);
    magnifierWindows.push_back(window_);
    gc_ = XCreateGC(display, window_, 0, nullptr);
}

Magnifier::~Magnifier() {
    XFreeGC(display_, gc_);
    if (window_ != 0) {
        XDestroyWindow(display_, window_);
    }
}

void Magnifier::Follow(int x, int y) {
    if (window_ == 0) {
        return;
    }
    const ScreenRect monitor = MonitorHolding(monitors_.monitors, bounds_, x, y);
    const ScreenRect place =
        PlaceMagnifier(monitor, x, y, size_.OuterWidth(), size_.OuterHeight(), kRadius, size_.gap);
    // Moved before the read, so the read never finds the magnifier in the square it shows.
    if (!placed_) {
        XMoveWindow(display_, window_, place.left, place.top);
        XMapRaised(display_, window_);
    } else if (place != *placed_) {
        vacated_.Leaving(*placed_);
        XWindowChanges changes{};
        changes.x = place.left;
        changes.y = place.top;
        changes.stack_mode = Above;
        XConfigureWindow(display_, window_, CWX | CWY | CWStackMode, &changes);
        vacated_.Left(*placed_, place);
    }
    placed_ = place;
    ReadAround(x, y);
    Redraw();
}

void Magnifier::Hide() {
    if (window_ != 0 && placed_) {
        vacated_.Leaving(*placed_);
        XUnmapWindow(display_, window_);
        vacated_.Left(*placed_, std::nullopt);
    }
    placed_.reset();
}

bool Magnifier::Handle(const XEvent& event) {
    if (vacated_.IsDamageReport(event)) {
        // Asked only while cells wait for it; otherwise the next read that needs it asks.
        // Our own drawing is reported too: only a repaint of the area left counts.
        if (unsure_ && placed_ && vacated_.TakeRepaints()) {
            ReadAgainIfUnsure();
        }
        return true;
    }
    if (window_ == 0 || event.xany.window != window_) {
        return false;
    }
    if (event.type == Expose && event.xexpose.count == 0) {
        Redraw();
    } else if (event.type == DestroyNotify) {
        // Gone: nothing may name it again. Where it was is left to the window beneath.
        window_ = 0;
        if (placed_) {
            vacated_.Left(*placed_, std::nullopt);
        }
        placed_.reset();
    }
    return true;
}

std::optional<VacatedArea::Clock::time_point> Magnifier::SettleDeadline() const {
    if (!unsure_ || !placed_) {
        return std::nullopt;
    }
    return vacated_.Deadline();
}

void Magnifier::Settle() {
    vacated_.Expire();
    ReadAgainIfUnsure();
}

void Magnifier::ReadAgainIfUnsure() {
    if (unsure_ && placed_) {
        ReadAround(readX_, readY_);
        Redraw();
    }
}

void Magnifier::ReadAround(int x, int y) {
    cells_.fill(std::nullopt);
    centre_ = clUnreadablePixel;
    readX_ = x;
    readY_ = y;
    unsure_ = false;
    // Only the part of the square that lies on the screen: a read past its edge is refused.
    const int left = std::max(x - kRadius, 0);
    const int top = std::max(y - kRadius, 0);
    const int right = std::min(x + kRadius + 1, bounds_.width);
    const int bottom = std::min(y + kRadius + 1, bounds_.height);
    if (left >= right || top >= bottom) {
        return;
    }
    const ScreenRect square{left, top, right - left, bottom - top};
    vacated_.Expire();
    // Only when it matters, a round trip to learn what has been redrawn by now.
    if (vacated_.Overlaps(square)) {
        vacated_.TakeRepaints();
    }
    unsure_ = vacated_.Overlaps(square);
    const ScopedXErrorRecording recordErrors(FilterErrors);
    XImage* image = XGetImage(display_, root_, left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return;
    }
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) {
            // Still the magnifier's old picture, perhaps: unknown until redrawn.
            if (unsure_ && vacated_.Holds(column, row)) {
                continue;
            }
            const int cell = (row - y + kRadius) * kCells + (column - x + kRadius);
            cells_[static_cast<std::size_t>(cell)] = XGetPixel(image, column - left, row - top);
        }
    }
    if (const auto& centre = cells_[kRadius * kCells + kRadius]) {
        centre_ = ColorOfImagePixel(display_, screen_, image, *centre);
    }
    XDestroyImage(image);
}

void Magnifier::Redraw() {
    if (!placed_ || window_ == 0) {
        return;
    }
    // The magnifier shares the root's visual, so a raw screen pixel is also its drawing colour.
    const int zoom = size_.zoom;
    for (int row = 0; row < kCells; ++row) {
        for (int column = 0; column < kCells; ++column) {
            const auto& pixel = cells_[static_cast<std::size_t>(row * kCells + column)];
            XSetForeground(display_, gc_, pixel ? *pixel : BlackPixel(display_, screen_));
            XFillRectangle(display_, window_, gc_, column * zoom, row * zoom,
                           static_cast<unsigned>(zoom), static_cast<unsigned>(zoom));
        }
    }
    // The outline: black, with white inside it, so it shows on any colour; the middle of the
    // centre cell keeps the pixel's colour.
    const int centre = kRadius * zoom;
    for (int line = 0; line < 2 * size_.outline; ++line) {
        XSetForeground(display_, gc_,
                       line < size_.outline ? BlackPixel(display_, screen_)
                                            : WhitePixel(display_, screen_));
        XDrawRectangle(display_, window_, gc_, centre + line, centre + line,
                       static_cast<unsigned>(zoom - 1 - 2 * line),
                       static_cast<unsigned>(zoom - 1 - 2 * line));
    }
    DrawCode(centre_);
    XFlush(display_);
}

void Magnifier::DrawCode(TColor color) {
    const int grid = size_.Grid();
    XSetForeground(display_, gc_, BlackPixel(display_, screen_));
    XFillRectangle(display_, window_, gc_, 0, grid, static_cast<unsigned>(grid),
                   static_cast<unsigned>(size_.stripHeight));
    if (color == clUnreadablePixel) {
        return;
    }
    // The glyphs' dots are squares of glyphScale, the glyphs glyphSpacing apart, centred.
    const int dot = size_.glyphScale;
    const std::string code = ColorToHtmlCode(color);
    const int advance = kGlyphWidth * dot + size_.glyphSpacing;
    const int textWidth = static_cast<int>(code.size()) * advance - size_.glyphSpacing;
    int penX = (grid - textWidth) / 2;
    const int penY = grid + (size_.stripHeight - kGlyphHeight * dot) / 2;
    std::vector<XRectangle> dots;
    for (const char c : code) {
        if (const Glyph* glyph = GlyphFor(c)) {
            for (int row = 0; row < kGlyphHeight; ++row) {
                for (int column = 0; column < kGlyphWidth; ++column) {
                    if ((*glyph)[static_cast<std::size_t>(row)] >> (kGlyphWidth - 1 - column) & 1) {
                        dots.push_back({static_cast<short>(penX + column * dot),
                                        static_cast<short>(penY + row * dot),
                                        static_cast<unsigned short>(dot),
                                        static_cast<unsigned short>(dot)});
                    }
                }
            }
        }
        penX += advance;
    }
    XSetForeground(display_, gc_, WhitePixel(display_, screen_));
    XFillRectangles(display_, window_, gc_, dots.data(), static_cast<int>(dots.size()));
}
