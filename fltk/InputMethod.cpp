#include "fltk/InputMethod.h"

#include "fltk/RefusedExtensions.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <dlfcn.h>

// FLTK's own, which its headers do not declare: the input context its key handling uses.
extern XIC fl_xim_ic;

namespace {

XIM inputMethod = nullptr;
XIC inputContext = nullptr;
XWindowId focusWindow = 0;
bool opened = false;

void IgnoreWarning(const char*, ...) {}

// FLTK tries to open its own method again whenever the pointer enters one of its windows, and
// clears fl_xim_ic on the way when that is refused; ours is put back before the next event.
int RestoreInputContext(void*, void*) {
    fl_xim_ic = inputContext;
    return 0;
}

// The root-window style (nothing drawn by us): the only one Xlib's own method offers without a
// locale, and one every input method server offers.
constexpr XIMStyle kStyle = XIMPreeditNothing | XIMStatusNothing;

bool OffersStyle(XIM method) {
    XIMStyles* styles = nullptr;
    if (XGetIMValues(method, XNQueryInputStyle, &styles, nullptr) != nullptr || styles == nullptr) {
        return false;
    }
    bool offered = false;
    for (unsigned short i = 0; i < styles->count_styles; ++i) {
        offered = offered || styles->supported_styles[i] == kStyle;
    }
    XFree(styles);
    return offered;
}

} // namespace

// The program's own definition of Xlib's XOpenIM comes first in symbol lookup, so FLTK's call
// at start (and its retries) end here, refused, whether FLTK is linked in or loaded. Ours reaches
// Xlib's through the next definition in lookup order.
extern "C" XIM XOpenIM(Display*, struct _XrmHashBucketRec*, char*, char*) {
    return nullptr;
}

namespace {

XIM OpenXlibInputMethod(Display* display) {
    using OpenIm = XIM (*)(Display*, struct _XrmHashBucketRec*, char*, char*);
    const auto xlibOpen = reinterpret_cast<OpenIm>(dlsym(RTLD_NEXT, "XOpenIM"));
    return xlibOpen != nullptr ? xlibOpen(display, nullptr, nullptr, nullptr) : nullptr;
}

} // namespace

void OpenFltkDisplay(XDisplay* display) {
    // FLTK warns once that its refused opening failed.
    void (*warning)(const char*, ...) = Fl::warning;
    Fl::warning = IgnoreWarning;
    {
        const FixesQueriesRefused noClipboardNotifications;
        fl_open_display(display);
    }
    Fl::warning = warning;
}

void FocusInputMethod(XWindowId window) {
    if (!opened) {
        opened = true;
        inputMethod = OpenXlibInputMethod(fl_display);
        if (inputMethod != nullptr && OffersStyle(inputMethod)) {
            inputContext = XCreateIC(inputMethod, XNInputStyle, kStyle, XNClientWindow, window,
                                     XNFocusWindow, window, nullptr);
            focusWindow = window;
        }
        if (inputContext == nullptr) {
            if (inputMethod != nullptr) {
                XCloseIM(inputMethod);
                inputMethod = nullptr;
            }
            return;
        }
        Fl::add_system_handler(RestoreInputContext, nullptr);
    }
    if (inputContext == nullptr) {
        return;
    }
    if (window != focusWindow) {
        XSetICValues(inputContext, XNFocusWindow, window, nullptr);
        focusWindow = window;
    }
    fl_xim_ic = inputContext;
    XSetICFocus(inputContext);
}
