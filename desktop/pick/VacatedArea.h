#pragma once

// Inside desktop/ only: where the magnifier has just been, until the windows beneath repaint it.

#include "desktop/screen/ScreenGeometry.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <chrono>
#include <optional>

struct DamageCalls;

// The part of `rect` outside `hole`, as up to four disjoint rectangles (the others empty); pure.
std::array<ScreenRect, 4> PartsOutside(const ScreenRect& rect, const ScreenRect& hole);

// When the magnifier moves, the pixels it leaves keep its old picture until the window beneath
// redraws them: a read there would show the magnifier to itself. This tracks that area and
// learns from the server's damage reports (the Damage extension, on the root) when other
// clients have drawn over it. A window that never repaints is waited for only kSettle: after
// that the screen shows what it shows. Without the extension, only that time limit clears it.
class VacatedArea {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kSettle = std::chrono::milliseconds(500);

    VacatedArea(Display* display, Window root);
    ~VacatedArea();
    VacatedArea(const VacatedArea&) = delete;
    VacatedArea& operator=(const VacatedArea&) = delete;

    // Before the request that moves or unmaps the magnifier at `own`: its own drawing there
    // leaves the damage reported, so that only what is drawn after the move counts. No round
    // trip.
    void Leaving(const ScreenRect& own);
    // After that request: the magnifier left `before` for `after` (nothing: it is gone). What the
    // server paints into the place left (the background of the window there) counts as its
    // redraw; a window without a background has yet to draw.
    void Left(const ScreenRect& before, const std::optional<ScreenRect>& after);
    bool IsDamageReport(const XEvent& event) const;
    // Takes every damage reported so far off the area, and starts the report afresh. True when
    // the area has shrunk.
    bool TakeRepaints();
    // Waits, at most until the deadline, until (x, y) has been redrawn.
    void WaitUntilRedrawn(int x, int y);
    // Drops what the time limit has cleared.
    void Expire();

    bool Holds(int x, int y) const;
    bool Overlaps(const ScreenRect& rect) const;
    // When Expire() will clear what is still held; nothing when all is clear.
    std::optional<Clock::time_point> Deadline() const;

  private:
    bool Empty() const;
    // The extensions' calls; only while damage_ is set.
    const DamageCalls& Calls() const;

    Display* display_;
    const DamageCalls* calls_ = nullptr;
    unsigned long damage_ = 0; // 0 without the Damage extension
    unsigned long parts_ = 0;  // a server-side region the reports are fetched through
    unsigned long own_ = 0;    // a server-side region: where the magnifier is
    int damageNotify_ = 0;     // the event type of a damage report
    Region area_;
    Clock::time_point deadline_{};
};
