/*
 * Wraps one X input method and one input context shared by every window. The method opens lazily
 * at the first Focus, the context follows the focused window, and Filter and Translate route key
 * presses through it. When no method opens, or it lacks the root-window style, context_ stays null
 * and presses fall back to XLookupString's Latin-1 text. opened_ keeps that attempt from being
 * repeated.
 */
#include "xbackend/InputMethod.h"

#include "toolkit/Types.h"
#include "xbackend/KeyTranslation.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <clocale>
#include <vector>

namespace {

// The root-window style (nothing drawn by us): the only one Xlib's own method offers without a
// locale, and one every input method server offers.
constexpr XIMStyle kStyle = XIMPreeditNothing | XIMStatusNothing;

bool OffersStyle(XIM method) {
    XIMStyles* styles = nullptr;
    // XGetIMValues returns null on success and the name of the failed value otherwise; the caller
    // frees the styles with XFree.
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

InputMethod::~InputMethod() {
    if (context_ != nullptr) {
        XDestroyIC(context_);
    }
    if (method_ != nullptr) {
        XCloseIM(method_);
    }
}

void InputMethod::Open(unsigned long window) {
    opened_ = true;
    // The locale's character type and XMODIFIERS (an input-method server) are read only now,
    // with the compose table they bring.
    if (setlocale(LC_CTYPE, "") == nullptr || !XSupportsLocale()) {
        setlocale(LC_CTYPE, "C");
    }
    // An empty string takes the modifiers from XMODIFIERS.
    XSetLocaleModifiers("");
    method_ = XOpenIM(display_, nullptr, nullptr, nullptr);
    if (method_ != nullptr && OffersStyle(method_)) {
        context_ = XCreateIC(method_, XNInputStyle, kStyle, XNClientWindow, window, XNFocusWindow,
                             window, nullptr);
        focusWindow_ = window;
    }
    // A method with no usable context is closed, so method_ and context_ are null together.
    if (context_ == nullptr && method_ != nullptr) {
        XCloseIM(method_);
        method_ = nullptr;
    }
}

void InputMethod::Focus(unsigned long window) {
    if (!opened_) {
        Open(window);
    }
    if (context_ == nullptr) {
        return;
    }
    // The context was made for the first window; another window becomes its focus window only when
    // it differs.
    if (window != focusWindow_) {
        XSetICValues(context_, XNFocusWindow, window, nullptr);
        focusWindow_ = window;
    }
    XSetICFocus(context_);
    focused_ = true;
}

void InputMethod::Unfocus(unsigned long window) {
    // Only the window holding the focus can drop it, so a late unfocus of a window left earlier
    // does not undo a newer Focus.
    if (context_ != nullptr && focused_ && window == focusWindow_) {
        XUnsetICFocus(context_);
        focused_ = false;
    }
}

bool InputMethod::Filter(XEvent& event) {
    // Before the first Focus nothing is filtered; XFilterEvent given None uses the event's own
    // window.
    return opened_ && XFilterEvent(&event, None) == True;
}

TKeyEvent InputMethod::Translate(XEvent& event, bool textInput) {
    KeySym keysym = NoSymbol;
    std::string text;
    if (textInput && context_ != nullptr && focused_) {
        std::vector<char> buffer(64);
        Status status = 0;
        int length = Xutf8LookupString(context_, &event.xkey, buffer.data(),
                                       static_cast<int>(buffer.size()), &keysym, &status);
        // On overflow Xutf8LookupString returns the bytes it needs; one more byte is given and the
        // lookup repeats.
        if (status == XBufferOverflow) {
            buffer.resize(static_cast<std::size_t>(length) + 1);
            length = Xutf8LookupString(context_, &event.xkey, buffer.data(),
                                       static_cast<int>(buffer.size()), &keysym, &status);
        }
        if (status == XLookupChars || status == XLookupBoth) {
            text.assign(buffer.data(), static_cast<std::size_t>(std::max(length, 0)));
        }
        // Only the KeySym and Both statuses carry a keysym.
        if (status != XLookupKeySym && status != XLookupBoth) {
            keysym = NoSymbol;
        }
    } else {
        std::array<char, 32> buffer{};
        const int length = XLookupString(&event.xkey, buffer.data(),
                                         static_cast<int>(buffer.size()), &keysym, nullptr);
        text = Latin1ToUtf8(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
    }
    // The unmodified keysym at index 0 goes along with the looked-up one and the modifier state.
    return TranslateKey(keysym, XLookupKeysym(&event.xkey, 0), event.xkey.state, text);
}
