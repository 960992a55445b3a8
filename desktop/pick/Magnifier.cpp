#include "desktop/pick/Magnifier.h"

#include "desktop/pick/MagnifierPicture.h"
#include "desktop/pick/MagnifierPlacement.h"
#include "desktop/screen/ScreenGeometry.h"
#include "desktop/screen/XImageColor.h"
#include "desktop/x11display/XErrorRecorder.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
    // The window shares the root's visual and depth.
    const auto width = static_cast<unsigned>(size_.Grid());
    const auto height = static_cast<unsigned>(size_.Grid() + size_.stripHeight);
    picture_ = XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                            ZPixmap, 0, nullptr, width, height, 32, 0);
    if (picture_ != nullptr) {
        picture_->data = static_cast<char*>(
            std::malloc(static_cast<std::size_t>(picture_->bytes_per_line) * height));
        if (picture_->data == nullptr) {
            XDestroyImage(picture_);
            picture_ = nullptr;
        }
    }
}

Magnifier::~Magnifier() {
    if (picture_ != nullptr) {
        XDestroyImage(picture_); // frees its data too
    }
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
    const bool shown = !placed_;
    if (shown) {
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
    const bool asked = ReadAround(x, y);
    // The window keeps its content as it moves; the move itself must still go out.
    if (!Redraw(shown) && !asked) {
        XFlush(display_);
    }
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
        Redraw(true);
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
        Redraw(false);
    }
}

bool Magnifier::ReadAround(int x, int y) {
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
        return false;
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
        return true;
    }
    // The usual layout, 32 bits in our byte order, read without a look at the layout per pixel.
    const bool words = image->bits_per_pixel == 32 && image->byte_order == kHostImageByteOrder;
    const unsigned long depthMask = image->depth >= 32 ? ~0UL : (1UL << image->depth) - 1;
    for (int row = top; row < bottom; ++row) {
        const char* line =
            image->data + static_cast<std::ptrdiff_t>(row - top) * image->bytes_per_line;
        for (int column = left; column < right; ++column) {
            // Still the magnifier's old picture, perhaps: unknown until redrawn.
            if (unsure_ && vacated_.Holds(column, row)) {
                continue;
            }
            const int cell = (row - y + kRadius) * kCells + (column - x + kRadius);
            unsigned long pixel = 0;
            if (words) {
                std::uint32_t word = 0;
                std::memcpy(&word, line + 4 * (column - left), sizeof word);
                pixel = word & depthMask;
            } else {
                pixel = ReadImagePixel(image, column - left, row - top);
            }
            cells_[static_cast<std::size_t>(cell)] = pixel;
        }
    }
    if (const auto& centre = cells_[kRadius * kCells + kRadius]) {
        centre_ = ColorOfImagePixel(display_, screen_, image, *centre);
    }
    XDestroyImage(image);
    return true;
}

bool Magnifier::Redraw(bool whole) {
    if (!placed_ || window_ == 0 || picture_ == nullptr) {
        return false;
    }
    // The magnifier shares the root's visual, so a raw screen pixel is also its drawing colour.
    const unsigned long black = BlackPixel(display_, screen_);
    const unsigned long white = WhitePixel(display_, screen_);
    const MagnifierPicture drawn{drawnCells_.data(), drawnCentre_, black, white};
    ImageRows rows = ComposeMagnifier(picture_, size_, {cells_.data(), centre_, black, white},
                                      composed_ ? &drawn : nullptr);
    composed_ = true;
    drawnCells_ = cells_;
    drawnCentre_ = centre_;
    if (whole) {
        rows = {0, picture_->height};
    }
    if (rows.Empty()) {
        return false;
    }
    XPutImage(display_, window_, gc_, picture_, 0, rows.top, 0, rows.top,
              static_cast<unsigned>(picture_->width),
              static_cast<unsigned>(rows.bottom - rows.top));
    XFlush(display_);
    return true;
}
