#include "desktop/x11display/XWaylandDetection.h"

#include "desktop/x11display/XErrorRecorder.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstring>

namespace {

bool HasXWaylandOutput(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) {
        return false;
    }
    XRRScreenResources* resources =
        XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (resources == nullptr) {
        return false;
    }
    bool found = false;
    for (int i = 0; i < resources->noutput && !found; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (output == nullptr) {
            continue;
        }
        found = output->name != nullptr && std::strncmp(output->name, "XWAYLAND", 8) == 0;
        XRRFreeOutputInfo(output);
    }
    XRRFreeScreenResources(resources);
    return found;
}

} // namespace

bool IsXWaylandServer(XDisplay* display) {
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
