/*
 * Reads 32-bit window properties into vectors and uses them to tell whether an extended-hints
 * window manager runs and lists a hint in the root's _NET_SUPPORTED. WindowManagerSupports looks
 * the hint atom up without creating it, then checks liveness through the check window, and only
 * then reads the supported list.
 */
#include "desktop/windowmanager/WindowManagerSupport.h"

#include "desktop/x11display/XErrorRecorder.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace {

// Enough for any _NET_SUPPORTED list; the server sends only what exists.
constexpr long kMaxPropertyItems = 1 << 16;

bool WindowManagerRuns(Display* display) {
    const Atom check = ExistingAtom(display, "_NET_SUPPORTING_WM_CHECK");
    if (check == None) {
        return false;
    }
    const auto rootItems = ReadLongProperty(display, DefaultRootWindow(display), check, XA_WINDOW);
    // The root names the check window; None or a missing property means no manager has set one.
    if (rootItems.empty() || rootItems[0] == None) {
        return false;
    }
    // The window may be gone with its window manager: reading it then fails with BadWindow,
    // which must not end us.
    const ScopedXErrorRecording recordErrors(RecordXErrorQuietly);
    const Window checkWindow = rootItems[0];
    const auto ownItems = ReadLongProperty(display, checkWindow, check, XA_WINDOW);
    // A live manager's check window names itself; a stale id left behind fails this comparison.
    return !ownItems.empty() && ownItems[0] == checkWindow;
}

} // namespace

std::vector<unsigned long> ReadLongProperty(Display* display, Window window, Atom property,
                                            Atom type) {
    std::vector<unsigned long> items;
    if (property == None) {
        return items;
    }
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, window, property, 0, kMaxPropertyItems, False, type,
                           &actualType, &actualFormat, &count, &bytesAfter, &data);
    // Anything of another type or format is dropped; with format 32 Xlib returns each item as a
    // long.
    if (status == Success && data != nullptr && actualType == type && actualFormat == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        items.assign(longs, longs + count);
    }
    // Freed even when the result was rejected.
    if (data != nullptr) {
        XFree(data);
    }
    return items;
}

Atom ExistingAtom(Display* display, const char* name) {
    return XInternAtom(display, name, True);
}

bool WindowManagerSupports(Display* display, const char* hint) {
    const Atom wanted = ExistingAtom(display, hint);
    // A hint atom nobody interned cannot be listed, so the liveness round trips are skipped.
    if (wanted == None || !WindowManagerRuns(display)) {
        return false;
    }
    const auto supported = ReadLongProperty(display, DefaultRootWindow(display),
                                            ExistingAtom(display, "_NET_SUPPORTED"), XA_ATOM);
    return std::find(supported.begin(), supported.end(), wanted) != supported.end();
}
