#include "fltk/FormPlaceTracking.h"

#include "desktop/screen/ScreenGeometry.h"
#include "fltk/FltkVersion.h"
#include "fltk/FormWindow.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <algorithm>
#include <vector>

namespace {

std::vector<Window> stalePlaces;

Atom windowState = None;

FormWindow* TopLevelForm(Window xid) {
    auto* form = dynamic_cast<FormWindow*>(fl_find(xid));
    return form != nullptr && form->parent() == nullptr ? form : nullptr;
}

void MarkStale(Window xid) {
    if (std::find(stalePlaces.begin(), stalePlaces.end(), xid) == stalePlaces.end()) {
        stalePlaces.push_back(xid);
    }
}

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
        if (const auto place = WindowPlaceOnRoot(fl_display, xid)) {
            form->TakePlace(place->first, place->second);
        }
    }
}

} // namespace

void TrackFormPlaces() {
    windowState = XInternAtom(fl_display, "_NET_WM_STATE", False);
    Fl::add_system_handler(TakeStructureEvent, nullptr);
    Fl::add_check(AskStalePlaces, nullptr);
}
