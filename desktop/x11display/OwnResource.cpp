#include "desktop/x11display/OwnResource.h"

// The resource range lives in the display structure that only Xlib's internal header names.
#include <X11/Xlibint.h>

bool IsOwnResource(XDisplay* display, unsigned long id) {
    return id != 0 && (id & ~display->resource_mask) == display->resource_base;
}

unsigned long CreatePropertyWindow(XDisplay* display) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = PropertyChangeMask;
    return XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, CopyFromParent,
                         InputOnly, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
}
