#include "desktop/x11display/AtomPrefetch.h"

#include <X11/Xlib.h>

#include <vector>

namespace {

// Asked for with XInternAtom(..., False) by desktop/.
constexpr const char* kCreated[] = {
    "_NET_REQUEST_FRAME_EXTENTS",   "_NET_WM_STATE",   "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ", "_MOTIF_WM_HINTS", "_NET_ACTIVE_WINDOW",
    "_NET_WM_MOVERESIZE",           "_TINCTURO_PASTE", "_NET_WM_PING"};
// Asked for only if they exist (ExistingAtom): interning them must not create them.
constexpr const char* kExisting[] = {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED",
                                     "_NET_FRAME_EXTENTS", "_NET_WORKAREA"};

void InternAll(Display* display, std::vector<const char*> names, bool onlyIfExists) {
    std::vector<Atom> atoms(names.size());
    XInternAtoms(display, const_cast<char**>(names.data()), static_cast<int>(names.size()),
                 onlyIfExists ? True : False, atoms.data());
}

} // namespace

void PrefetchAtoms(XDisplay* display, std::span<const char* const> names) {
    std::vector<const char*> created(names.begin(), names.end());
    created.insert(created.end(), std::begin(kCreated), std::end(kCreated));
    InternAll(display, created, false);
    InternAll(display, {std::begin(kExisting), std::end(kExisting)}, true);
}
