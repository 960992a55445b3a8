/*
 * Writes the properties a window manager and desktop read from a top-level window. These are the
 * legacy and UTF-8 titles, the class hint, the process id and machine, the input and initial-state
 * hints, and the icon list. An undecorated window also gets the Motif no-decoration hint and a
 * skip-taskbar state. SetIcons streams the icon data through a fixed buffer, replacing the
 * property with the first chunk and appending the rest. MarkModal adds the modal state and, when
 * given an owner, a transient-for hint.
 */
#include "xbackend/WindowProperties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <unistd.h>

namespace {

// The type is UTF8_STRING in 8-bit units, so the bytes go as they are, with the length taken from
// the string rather than a terminator.
void SetUtf8Property(Display* display, Window window, const char* name, const std::string& text) {
    XChangeProperty(display, window, XInternAtom(display, name, False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
}

void SetIcons(Display* display, Window window, std::span<const WindowIcon> icons) {
    // Each size as its width, its height and its pixels, in longs: 8 bytes each here, so all
    // sizes would take 61 kB. They go out through a small buffer, replaced then appended to; the
    // window is not mapped yet, so nobody reads the property half written.
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    // The buffer holds 1024 longs per request; whenever it is full, send writes it out and resets
    // used to 0.
    std::array<long, 1024> piece;
    std::size_t used = 0;
    int mode = PropModeReplace;
    const auto send = [&] {
        XChangeProperty(display, window, property, XA_CARDINAL, 32, mode,
                        reinterpret_cast<const unsigned char*>(piece.data()),
                        static_cast<int>(used));
        // Every request after the first appends, so the pieces join into one property.
        mode = PropModeAppend;
        used = 0;
    };
    const auto put = [&](long value) {
        if (used == piece.size()) {
            send();
        }
        piece[used++] = value;
    };
    // Each icon is written as its width, then its height, then its pixels as cardinals.
    for (const WindowIcon& icon : icons) {
        put(icon.width);
        put(icon.height);
        for (const std::uint32_t pixel : icon.pixels) {
            put(static_cast<long>(pixel));
        }
    }
    // The last, partly filled piece goes out here. With no icons at all, this replaces the
    // property with an empty one.
    send();
}

} // namespace

void SetTopLevelProperties(Display* display, unsigned long window,
                           const TopLevelProperties& properties) {
    // WM_CLIENT_MACHINE and WM_LOCALE_NAME.
    XSetWMProperties(display, window, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr);
    // Format-32 properties are passed as an array of long, so the pid is widened to long before
    // its address is given.
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);

    XStoreName(display, window, properties.title.c_str());
    SetUtf8Property(display, window, "_NET_WM_NAME", properties.title);
    XSetIconName(display, window, properties.iconTitle.c_str());
    SetUtf8Property(display, window, "_NET_WM_ICON_NAME", properties.iconTitle);

    XClassHint* classHint = XAllocClassHint();
    char instance[] = "tincturo";
    char className[] = "Tincturo";
    classHint->res_name = instance;
    classHint->res_class = className;
    XSetClassHint(display, window, classHint);
    XFree(classHint);

    if (!properties.decorated) {
        // _MOTIF_WM_HINTS: decorations given, none.
        const long motif[5] = {2, 0, 0, 0, 0};
        const Atom motifAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
        XChangeProperty(display, window, motifAtom, motifAtom, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(motif), 5);
        const Atom skipTaskbar = XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False);
        // Appended rather than replaced, so any states already in _NET_WM_STATE are kept.
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                        PropModeAppend, reinterpret_cast<const unsigned char*>(&skipTaskbar), 1);
    }

    XWMHints* hints = XAllocWMHints();
    // The input hint says the window accepts keyboard focus; the iconic initial state is added
    // only when asked for.
    hints->flags = InputHint;
    hints->input = True;
    if (properties.iconic) {
        hints->flags |= StateHint;
        hints->initial_state = IconicState;
    }
    XSetWMHints(display, window, hints);
    XFree(hints);
    SetIcons(display, window, properties.icons);
}

void MarkModal(Display* display, unsigned long window, unsigned long owner) {
    if (owner != 0) {
        // An owner of 0 gives no transient-for hint, but the modal state is still appended.
        XSetTransientForHint(display, window, owner);
    }
    const Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeAppend, reinterpret_cast<const unsigned char*>(&modal), 1);
}
