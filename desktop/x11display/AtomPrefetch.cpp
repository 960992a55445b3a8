#include "desktop/x11display/AtomPrefetch.h"

#include <X11/Xlib.h>

#include <vector>

namespace {

// Every atom desktop/ asks for at start. Those only read (_NET_FRAME_EXTENTS, _NET_SUPPORTED...)
// are created too: a property named by an atom nobody sets reads as absent, as it would with
// no atom at all, and Xlib keeps only the atoms that exist.
constexpr const char* kOurs[] = {
    "_NET_REQUEST_FRAME_EXTENTS", "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ", "_MOTIF_WM_HINTS", "_NET_ACTIVE_WINDOW", "_NET_WM_MOVERESIZE",
    "_TINCTURO_PASTE", "_NET_WM_PING", "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED",
    "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_NET_WM_STATE_SKIP_TASKBAR",
    // XSetWMProperties names the locale under it.
    "WM_LOCALE_NAME",
    // The paste receiver's drops, known before any can come.
    "XdndAware", "XdndEnter", "XdndPosition", "XdndLeave", "XdndDrop", "XdndStatus",
    "XdndFinished"};

} // namespace

void PrefetchAtoms(XDisplay* display, std::span<const char* const> names) {
    std::vector<const char*> all(names.begin(), names.end());
    all.insert(all.end(), std::begin(kOurs), std::end(kOurs));
    std::vector<Atom> atoms(all.size());
    XInternAtoms(display, const_cast<char**>(all.data()), static_cast<int>(all.size()), False,
                 atoms.data());
}
