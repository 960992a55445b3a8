#include "fltk/UnmappedWindow.h"

#include "fltk/FltkVersion.h"

// Fl_X (set_xid, sendxjunk) is declared only for FLTK's own sources and those that
// ask for its internals.
#define FL_INTERNALS
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <string>
#include <unistd.h>

namespace {

// The events FLTK selects on its top-level windows.
constexpr long kTopLevelEvents = ExposureMask | StructureNotifyMask | KeyPressMask |
                                 KeyReleaseMask | KeymapStateMask | FocusChangeMask |
                                 ButtonPressMask | ButtonReleaseMask | EnterWindowMask |
                                 LeaveWindowMask | PropertyChangeMask | PointerMotionMask;
// The drag-and-drop protocol version FLTK 1.3 understands.
constexpr long kXdndVersion = 4;

void SetClass(Window xid, const char* xclass) {
    // Instance name, then the class: the same name with a capital (and "XFoo" for "xfoo").
    std::string instance = xclass;
    std::string name = instance;
    if (!name.empty()) {
        name[0] = static_cast<char>(toupper(name[0]));
        if (name[0] == 'X' && name.size() > 1) {
            name[1] = static_cast<char>(toupper(name[1]));
        }
    }
    const std::string both = instance + '\0' + name + '\0';
    XChangeProperty(fl_display, xid, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(both.data()),
                    static_cast<int>(both.size()));
}

void SetHints(Window xid, bool iconic) {
    XWMHints* hints = XAllocWMHints();
    hints->input = True;
    hints->flags = InputHint;
    if (iconic) {
        hints->flags |= StateHint;
        hints->initial_state = IconicState;
    }
    XSetWMHints(fl_display, xid, hints);
    XFree(hints);
}

void SetIcons(Window xid, std::span<const WindowIcon> icons) {
    // Each size as its width, its height and its pixels, in longs: 8 bytes each here, so all
    // sizes would take 61 kB. They go out through a small buffer, replaced then appended to; the
    // window is not mapped yet, so nobody reads the property half written.
    const Atom property = XInternAtom(fl_display, "_NET_WM_ICON", False);
    std::array<long, 1024> piece;
    std::size_t used = 0;
    int mode = PropModeReplace;
    const auto send = [&] {
        XChangeProperty(fl_display, xid, property, XA_CARDINAL, 32, mode,
                        reinterpret_cast<const unsigned char*>(piece.data()),
                        static_cast<int>(used));
        mode = PropModeAppend;
        used = 0;
    };
    const auto put = [&](long value) {
        if (used == piece.size()) {
            send();
        }
        piece[used++] = value;
    };
    for (const WindowIcon& icon : icons) {
        put(icon.width);
        put(icon.height);
        for (const std::uint32_t pixel : icon.pixels) {
            put(static_cast<long>(pixel));
        }
    }
    send();
}

} // namespace

Window CreateUnmappedWindow(Fl_Window& window, bool iconic, std::span<const WindowIcon> icons) {
    fl_open_display();
    XSetWindowAttributes attributes{};
    attributes.event_mask = kTopLevelEvents;
    attributes.colormap = fl_colormap;
    attributes.border_pixel = 0;
    attributes.bit_gravity = ForgetGravity;
    attributes.override_redirect = False;
    const Window xid = XCreateWindow(
        fl_display, RootWindow(fl_display, fl_screen), window.x(), window.y(),
        static_cast<unsigned>(std::max(window.w(), 1)),
        static_cast<unsigned>(std::max(window.h(), 1)), 0, fl_visual->depth, InputOutput,
        fl_visual->visual, CWBorderPixel | CWColormap | CWEventMask | CWBitGravity, &attributes);
    Fl_X* native = Fl_X::set_xid(&window, xid);

    XSetWMProperties(fl_display, xid, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr);
    const long pid = getpid();
    XChangeProperty(fl_display, xid, XInternAtom(fl_display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    // Shown now, so FLTK writes the title properties.
    window.label(window.label(), window.iconlabel());
    // Size limits, gravity and the decorations.
    native->sendxjunk();
    if (window.xclass() != nullptr) {
        SetClass(xid, window.xclass());
    }
    if (!window.border()) {
        const Atom skipTaskbar = XInternAtom(fl_display, "_NET_WM_STATE_SKIP_TASKBAR", False);
        XChangeProperty(fl_display, xid, XInternAtom(fl_display, "_NET_WM_STATE", False), XA_ATOM,
                        32, PropModeAppend, reinterpret_cast<const unsigned char*>(&skipTaskbar),
                        1);
    }
    XChangeProperty(fl_display, xid, XInternAtom(fl_display, "XdndAware", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&kXdndVersion), 1);
    SetHints(xid, iconic);
    SetIcons(xid, icons);
    return xid;
}
