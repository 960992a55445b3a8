/*
 * Tracks the screen area the magnifier has just left, as an Xlib client-side region, and shrinks
 * it as the Damage extension on the root reports other clients drawing there. Leaving() and Left()
 * bracket each move: the first drops damage the magnifier itself caused, the second adds the
 * vacated rectangles and restarts the deadline. TakeRepaints() fetches the damage through a
 * server-side XFixes region and takes it off the area. Without every extension call, damage_ stays
 * 0 and only the deadline clears the area.
 */
#include "desktop/pick/VacatedArea.h"

#include "desktop/x11display/LoadedLibrary.h"

#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <poll.h>

// The Damage and X Fixes calls, from their libraries loaded at the first pick: the window's
// start needs neither. Complete, or nothing.
struct DamageCalls {
    decltype(XDamageQueryExtension)* queryDamage = nullptr;
    decltype(XDamageQueryVersion)* damageVersion = nullptr;
    decltype(XDamageCreate)* create = nullptr;
    decltype(XDamageDestroy)* destroy = nullptr;
    decltype(XDamageSubtract)* subtract = nullptr;
    decltype(XFixesQueryExtension)* queryFixes = nullptr;
    decltype(XFixesQueryVersion)* fixesVersion = nullptr;
    decltype(XFixesCreateRegion)* createRegion = nullptr;
    decltype(XFixesDestroyRegion)* destroyRegion = nullptr;
    decltype(XFixesFetchRegion)* fetchRegion = nullptr;
    decltype(XFixesSetRegion)* setRegion = nullptr;

    // LoadDamageCalls hands out the table only when this holds, so code past a non-zero damage_
    // may call any member without a null check.
    bool Complete() const {
        return queryDamage && damageVersion && create && destroy && subtract && queryFixes &&
               fixesVersion && createRegion && destroyRegion && fetchRegion && setRegion;
    }
};

namespace {

XRectangle ToXRectangle(const ScreenRect& r) {
    return {static_cast<short>(r.left), static_cast<short>(r.top),
            static_cast<unsigned short>(r.width), static_cast<unsigned short>(r.height)};
}

// The function-local statics run the loading once, on the first call, and keep both libraries open
// for the process's life; later calls only repeat the Complete() check, so a missing symbol gives
// null every time.
const DamageCalls* LoadDamageCalls() {
    static const DamageCalls calls = [] {
        static const LoadedLibrary damage("libXdamage.so.1");
        static const LoadedLibrary fixes("libXfixes.so.3");
        DamageCalls c;
        c.queryDamage = damage.Find<decltype(XDamageQueryExtension)>("XDamageQueryExtension");
        c.damageVersion = damage.Find<decltype(XDamageQueryVersion)>("XDamageQueryVersion");
        c.create = damage.Find<decltype(XDamageCreate)>("XDamageCreate");
        c.destroy = damage.Find<decltype(XDamageDestroy)>("XDamageDestroy");
        c.subtract = damage.Find<decltype(XDamageSubtract)>("XDamageSubtract");
        c.queryFixes = fixes.Find<decltype(XFixesQueryExtension)>("XFixesQueryExtension");
        c.fixesVersion = fixes.Find<decltype(XFixesQueryVersion)>("XFixesQueryVersion");
        c.createRegion = fixes.Find<decltype(XFixesCreateRegion)>("XFixesCreateRegion");
        c.destroyRegion = fixes.Find<decltype(XFixesDestroyRegion)>("XFixesDestroyRegion");
        c.fetchRegion = fixes.Find<decltype(XFixesFetchRegion)>("XFixesFetchRegion");
        c.setRegion = fixes.Find<decltype(XFixesSetRegion)>("XFixesSetRegion");
        return c;
    }();
    return calls.Complete() ? &calls : nullptr;
}

} // namespace

VacatedArea::VacatedArea(Display* display, Window root)
    : display_(display), area_(XCreateRegion()) {
    int eventBase = 0;
    int errorBase = 0;
    int fixesEventBase = 0;
    int fixesErrorBase = 0;
    int major = 1;
    int minor = 1;
    // The versions passed in are the ones this client speaks (Damage 1.1, XFixes 2.0). Any failure
    // here leaves damage_ at 0, and the area is then cleared only by time.
    const DamageCalls* calls = LoadDamageCalls();
    if (calls != nullptr && calls->queryDamage(display, &eventBase, &errorBase) &&
        calls->damageVersion(display, &major, &minor) &&
        calls->queryFixes(display, &fixesEventBase, &fixesErrorBase)) {
        int fixesMajor = 2;
        int fixesMinor = 0;
        calls->fixesVersion(display, &fixesMajor, &fixesMinor);
        // One report each time the damage goes from none to some; the area is fetched then.
        calls_ = calls;
        damage_ = calls->create(display, root, XDamageReportNonEmpty);
        parts_ = calls->createRegion(display, nullptr, 0);
        own_ = calls->createRegion(display, nullptr, 0);
        damageNotify_ = eventBase + XDamageNotify;
    }
}

const DamageCalls& VacatedArea::Calls() const {
    return *calls_;
}

VacatedArea::~VacatedArea() {
    if (damage_ != 0) {
        Calls().destroy(display_, damage_);
        Calls().destroyRegion(display_, parts_);
        Calls().destroyRegion(display_, own_);
    }
    XDestroyRegion(area_);
}

bool VacatedArea::Empty() const {
    return XEmptyRegion(area_) != 0;
}

bool VacatedArea::TakeRepaints() {
    if (damage_ == 0) {
        return false;
    }
    if (Empty()) {
        // Nothing awaited: only the report's start counts, no answer needed.
        Calls().subtract(display_, damage_, None, None);
        return false;
    }
    // Moves all the damage into parts_ and empties it, so the next drawing raises a fresh report;
    // the fetch after it waits for the server's reply.
    Calls().subtract(display_, damage_, None, parts_);
    int count = 0;
    XRectangle* drawn = Calls().fetchRegion(display_, parts_, &count);
    // On a failed fetch the damage is already gone and the area stays as it was, left to the
    // deadline.
    if (drawn == nullptr) {
        return false;
    }
    Region repainted = XCreateRegion();
    for (int i = 0; i < count; ++i) {
        XUnionRectWithRegion(&drawn[i], repainted, repainted);
    }
    Region overlap = XCreateRegion();
    // Example: an area of {0,0,10,10} and a repaint of {0,0,10,4} overlap, so the area becomes
    // {0,4,10,6} and true is returned; a repaint elsewhere leaves the area alone and gives false.
    XIntersectRegion(area_, repainted, overlap);
    const bool shrunk = XEmptyRegion(overlap) == 0;
    XSubtractRegion(area_, repainted, area_);
    XDestroyRegion(overlap);
    XDestroyRegion(repainted);
    XFree(drawn);
    return shrunk;
}

void VacatedArea::Leaving(const ScreenRect& own) {
    if (damage_ == 0) {
        return;
    }
    if (Empty()) {
        Calls().subtract(display_, damage_, None, None);
        return;
    }
    // The rest of the report may tell of redraws of places left earlier: kept for later.
    XRectangle rect = ToXRectangle(own);
    // Takes the magnifier's own rectangle off the accumulated damage, so its drawing there is not
    // mistaken for the window beneath repainting; damage elsewhere stays.
    Calls().setRegion(display_, own_, &rect, 1);
    Calls().subtract(display_, damage_, own_, None);
}

// Cuts full-width bands above and below the clamped hole and two side pieces between them.
// Example: rect {0,0,10,10} with hole {4,4,3,3} gives {0,0,10,4}, {0,7,10,3}, {0,4,4,3} and
// {7,4,3,3}.
std::array<ScreenRect, 4> PartsOutside(const ScreenRect& rect, const ScreenRect& hole) {
    const int top = std::clamp(hole.top, rect.top, rect.top + rect.height);
    const int bottom = std::clamp(hole.top + hole.height, top, rect.top + rect.height);
    const int left = std::clamp(hole.left, rect.left, rect.left + rect.width);
    const int right = std::clamp(hole.left + hole.width, left, rect.left + rect.width);
    // A hole of no size, or one lying wholly outside rect, leaves rect whole in the first slot.
    if (hole.width <= 0 || hole.height <= 0 || top == bottom || left == right) {
        return {rect, ScreenRect{}, ScreenRect{}, ScreenRect{}};
    }
    // Above the hole, below it, and either side of it between.
    return {ScreenRect{rect.left, rect.top, rect.width, top - rect.top},
            ScreenRect{rect.left, bottom, rect.width, rect.top + rect.height - bottom},
            ScreenRect{rect.left, top, left - rect.left, bottom - top},
            ScreenRect{right, top, rect.left + rect.width - right, bottom - top}};
}

void VacatedArea::Left(const ScreenRect& before, const std::optional<ScreenRect>& after) {
    // Added a rectangle at a time: no region made and freed at each move.
    for (const ScreenRect& part : PartsOutside(before, after.value_or(ScreenRect{}))) {
        if (part.width > 0 && part.height > 0) {
            XRectangle rect = ToXRectangle(part);
            XUnionRectWithRegion(&rect, area_, area_);
        }
    }
    // Every move restarts the settle time for the whole area, older parts included.
    deadline_ = Clock::now() + kSettle;
}

bool VacatedArea::IsDamageReport(const XEvent& event) const {
    return damage_ != 0 && event.type == damageNotify_;
}

void VacatedArea::Expire() {
    if (!Empty() && Clock::now() >= deadline_) {
        XSubtractRegion(area_, area_, area_);
    }
}

bool VacatedArea::Holds(int x, int y) const {
    return !Empty() && XPointInRegion(area_, x, y) != 0;
}

bool VacatedArea::Overlaps(const ScreenRect& rect) const {
    return !Empty() && XRectInRegion(area_, rect.left, rect.top, static_cast<unsigned>(rect.width),
                                     static_cast<unsigned>(rect.height)) != RectangleOut;
}

std::optional<VacatedArea::Clock::time_point> VacatedArea::Deadline() const {
    if (Empty()) {
        return std::nullopt;
    }
    return deadline_;
}

// Each pass drops expired area and takes the repaints reported so far. It then either reruns for a
// queued report or sleeps on the connection. It returns once (x, y) is out of the area.
void VacatedArea::WaitUntilRedrawn(int x, int y) {
    for (;;) {
        Expire();
        if (!Holds(x, y)) {
            return;
        }
        TakeRepaints();
        if (!Holds(x, y)) {
            return;
        }
        // A report that came while the last answer was awaited is queued already: the fetch
        // above may not have seen its damage. Every other event stays queued for the pick.
        XEvent event{};
        if (damage_ != 0 && XCheckTypedEvent(display_, damageNotify_, &event)) {
            continue;
        }
        // Rounded up so the sleep does not end just short of the deadline: 2.3 ms left gives 3. A
        // deadline already passed gives 0, and the next pass's Expire() clears the area.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(std::max<long>(left.count(), 0)));
    }
}
