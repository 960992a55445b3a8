/*
 * FixesQueriesRefused raises a file-scope flag for its lifetime, and while the flag is up
 * XFixesQueryExtension answers absent; otherwise it forwards to the next definition found.
 */
#include "fltk/RefusedExtensions.h"

#include <X11/Xlib.h>

#include <dlfcn.h>

namespace {

bool refusingFixes = false;

} // namespace

FixesQueriesRefused::FixesQueriesRefused() {
    refusingFixes = true;
}

FixesQueriesRefused::~FixesQueriesRefused() {
    refusingFixes = false;
}

extern "C" Status XdbeQueryExtension(Display*, int*, int*) {
    return 0;
}

extern "C" Bool XFixesQueryExtension(Display* display, int* eventBase, int* errorBase) {
    if (refusingFixes) {
        return False;
    }
    using Query = Bool (*)(Display*, int*, int*);
    // RTLD_NEXT skips this definition and finds the next one; it is looked up once, and if none is
    // found the answer is False.
    static const auto xfixesQuery =
        reinterpret_cast<Query>(dlsym(RTLD_NEXT, "XFixesQueryExtension"));
    return xfixesQuery != nullptr && xfixesQuery(display, eventBase, errorBase);
}
