/*
 * Decides whether the X server is XWayland in two steps: a direct query for the XWAYLAND
 * extension, then, if that fails, a scan of the RandR outputs for one named XWAYLAND. The RandR
 * calls are looked up in libXrandr at run time, and every request runs while X errors are only
 * recorded.
 */
#include "desktop/x11display/XWaylandDetection.h"

#include "desktop/x11display/LoadedLibrary.h"
#include "desktop/x11display/XErrorRecorder.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstring>

namespace {

bool HasXWaylandOutput(Display* display) {
    static const LoadedLibrary randr("libXrandr.so.2");
    auto* queryExtension = randr.Find<decltype(XRRQueryExtension)>("XRRQueryExtension");
    auto* getResources =
        randr.Find<decltype(XRRGetScreenResourcesCurrent)>("XRRGetScreenResourcesCurrent");
    auto* freeResources = randr.Find<decltype(XRRFreeScreenResources)>("XRRFreeScreenResources");
    auto* getOutput = randr.Find<decltype(XRRGetOutputInfo)>("XRRGetOutputInfo");
    auto* freeOutput = randr.Find<decltype(XRRFreeOutputInfo)>("XRRFreeOutputInfo");
    if (queryExtension == nullptr || getResources == nullptr || freeResources == nullptr ||
        getOutput == nullptr || freeOutput == nullptr) {
        return false; // no libXrandr: the XWAYLAND extension alone tells
    }
    int eventBase = 0;
    int errorBase = 0;
    if (!queryExtension(display, &eventBase, &errorBase)) {
        return false;
    }
    XRRScreenResources* resources = getResources(display, DefaultRootWindow(display));
    if (resources == nullptr) {
        return false;
    }
    bool found = false;
    // The loop stops at the first match; each output's info is freed before the next is fetched.
    for (int i = 0; i < resources->noutput && !found; ++i) {
        XRROutputInfo* output = getOutput(display, resources, resources->outputs[i]);
        if (output == nullptr) {
            continue;
        }
        // Only the first 8 bytes are compared, so XWAYLAND0 and XWAYLAND12 both match.
        found = output->name != nullptr && std::strncmp(output->name, "XWAYLAND", 8) == 0;
        freeOutput(output);
    }
    freeResources(resources);
    return found;
}

} // namespace

bool IsXWaylandServer(XDisplay* display) {
    // A request the server rejects is counted, not fatal; the previous handler returns when this
    // goes out of scope.
    const ScopedXErrorRecording recordErrors;
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    // Newer servers announce themselves; older ones name their RandR outputs XWAYLAND<n>.
    if (XQueryExtension(display, "XWAYLAND", &opcode, &eventBase, &errorBase)) {
        return true;
    }
    return HasXWaylandOutput(display);
}
