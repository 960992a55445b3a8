/*
 * A system handler looks at structure events before FLTK does, keeps the X ids of top-level
 * FormWindows in a list with no duplicates, and one timeout later asks each listed window for its
 * place on the root and gives it to FormWindow::TakePlace. TrackFormPlaces needs fl_display open,
 * since it interns the state atom there. SettleFormPlaces empties the list at once. An id that no
 * longer names a top-level form when its turn comes is skipped.
 */
#include "fltk/FormPlaceTracking.h"

#include "desktop/screen/ScreenGeometry.h"
#include "fltk/FltkVersion.h"
#include "fltk/FormWindow.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <algorithm>
#include <vector>

namespace {

// Long enough for a window manager's notices about one change to have all come in.
constexpr double kSettleSeconds = 0.25;

// Swapped out whole before the queries run, so each call starts from an empty list.
std::vector<Window> stalePlaces;

Atom windowState = None;

// Only a FormWindow with no parent counts. Child windows, other FLTK windows and ids FLTK does not
// know give nullptr, and their events go on to FLTK.
FormWindow* TopLevelForm(Window xid) {
    auto* form = dynamic_cast<FormWindow*>(fl_find(xid));
    return form != nullptr && form->parent() == nullptr ? form : nullptr;
}

void AskStalePlaces(void*);

void MarkStale(Window xid) {
    if (std::find(stalePlaces.begin(), stalePlaces.end(), xid) == stalePlaces.end()) {
        stalePlaces.push_back(xid);
    }
    // Notices come in bursts (a new window taken on, every step of a move): the place is asked
    // once a burst has had time to end, off the way to a new window's first frame.
    if (!Fl::has_timeout(AskStalePlaces)) {
        Fl::add_timeout(kSettleSeconds, AskStalePlaces);
    }
}

// Returning 1 keeps the event from FLTK; returning 0 lets FLTK handle it as usual.
int TakeStructureEvent(void* native, void*) {
    const XEvent& event = *static_cast<const XEvent*>(native);
    switch (event.type) {
    case ReparentNotify:
        if (TopLevelForm(event.xreparent.window) == nullptr) {
            return 0;
        }
        MarkStale(event.xreparent.window);
        return 1;
    case ConfigureNotify: {
        const XConfigureEvent& change = event.xconfigure;
        FormWindow* form = TopLevelForm(change.window);
        if (form == nullptr) {
            return 0;
        }
        // For example, a server ConfigureNotify saying 400x300 for a form that is already 400x300
        // is taken here, while 500x300 goes to FLTK.
        if (!change.send_event && (change.width != form->w() || change.height != form->h())) {
            return 0;
        }
        MarkStale(change.window);
        return 1;
    }
    case MapNotify: {
        FormWindow* form = TopLevelForm(event.xmap.window);
        if (form == nullptr) {
            return 0;
        }
        MarkStale(event.xmap.window);
        // FLTK never sees this MapNotify, so the FL_SHOW it would deliver is sent from here.
        Fl::handle(FL_SHOW, form);
        return 1;
    }
    case PropertyNotify:
        return event.xproperty.atom == windowState &&
                       TopLevelForm(event.xproperty.window) != nullptr
                   ? 1
                   : 0;
    default:
        return 0;
    }
}

void AskStalePlaces(void*) {
    // Removed first, so that a call through SettleFormPlaces also drops the pending timeout; the
    // next MarkStale then sets a new one.
    Fl::remove_timeout(AskStalePlaces);
    if (stalePlaces.empty()) {
        return;
    }
    std::vector<Window> windows;
    windows.swap(stalePlaces);
    for (const Window xid : windows) {
        FormWindow* form = TopLevelForm(xid);
        if (form == nullptr) {
            continue;
        }
        // A window whose place cannot be read keeps the place FLTK has for it.
        if (const auto place = WindowPlaceOnRoot(fl_display, xid)) {
            form->TakePlace(place->first, place->second);
        }
    }
}

} // namespace

void TrackFormPlaces() {
    windowState = XInternAtom(fl_display, "_NET_WM_STATE", False);
    Fl::add_system_handler(TakeStructureEvent, nullptr);
}

void SettleFormPlaces() {
    AskStalePlaces(nullptr);
}
