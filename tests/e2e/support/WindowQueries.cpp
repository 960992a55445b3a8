/*
 * Answers questions about a server's windows: properties, class and title, position, mapping,
 * window manager state and popups. It also sends requests to the window manager as client messages
 * to the root. Queries on windows that another client may destroy run inside Tolerant, which
 * syncs, ignores X errors while the query runs, and syncs again. A window that has vanished
 * therefore gives an empty or false answer and does not end the test. Property reads share one
 * pattern: exact type and format checks, then freeing what Xlib returned.
 */
#include "tests/e2e/support/WindowQueries.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <functional>

namespace {

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// Runs `query` with X errors ignored: the windows asked about may vanish at any moment.
template <typename Query> auto Tolerant(Display* display, Query query) {
    // The first sync sends errors from earlier requests to the caller's handler; the second makes
    // every error of the query arrive while errors are ignored.
    XSync(display, False);
    const XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    auto result = query();
    XSync(display, False);
    XSetErrorHandler(previous);
    return result;
}

std::optional<std::string> TextProperty(Display* display, Window window, const char* name,
                                        Atom type) {
    // Interned with False, so asking for a name creates the atom if it does not exist.
    const Atom property = XInternAtom(display, name, False);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> text;
    // Reads at most 1024 32-bit units, 4 KiB. Only a property of exactly the requested type and in
    // 8-bit format yields text.
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && actualType == type && format == 8) {
        text.emplace(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return text;
}

std::optional<std::string> TitleOf(Display* display, Window window) {
    // The UTF8_STRING _NET_WM_NAME wins. WM_NAME is read only when _NET_WM_NAME is unset or of
    // another type.
    if (auto title = TextProperty(display, window, "_NET_WM_NAME",
                                  XInternAtom(display, "UTF8_STRING", False))) {
        return title;
    }
    return TextProperty(display, window, "WM_NAME", XA_STRING);
}

bool HasClass(Display* display, Window window, const std::string& instance,
              const std::string& className) {
    XClassHint hint{};
    // Zero means there is no WM_CLASS, and then nothing was allocated.
    if (XGetClassHint(display, window, &hint) == 0) {
        return false;
    }
    // Checks both strings for null before comparing them with the std::string arguments.
    const bool matches = hint.res_name != nullptr && hint.res_class != nullptr &&
                         instance == hint.res_name && className == hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return matches;
}

std::vector<Window> Children(Display* display, Window window) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    // A zero result or a window with no children leaves the result empty. The children come in
    // stacking order, bottom first.
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 &&
        children != nullptr) {
        result.assign(children, children + count);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return result;
}

void SendToRoot(Display* display, Window window, const char* messageType,
                std::initializer_list<long> items) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, messageType, False);
    // Format 32: data.l holds up to five longs, filled in the given order. The rest stay zero
    // because the event was value-initialised.
    event.xclient.format = 32;
    int i = 0;
    for (const long item : items) {
        event.xclient.data.l[i++] = item;
    }
    // With this mask pair the window manager receives the message through its SubstructureRedirect
    // selection.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
}

// _NET_ACTIVE_WINDOW and _NET_CLOSE_WINDOW: the request comes from a pager or task bar.
constexpr long kSourcePager = 2;

} // namespace

std::vector<unsigned long> LongProperty(Display* display, Window window, const char* name,
                                        Atom type) {
    std::vector<unsigned long> items;
    const Atom property = XInternAtom(display, name, False);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Up to 256 KiB: enough for every size of a window icon (_NET_WM_ICON).
    if (XGetWindowProperty(display, window, property, 0, 65536, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && actualType == type && format == 32) {
        // Xlib returns format-32 items as one long each, so count is the number of items.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        items.assign(longs, longs + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return items;
}

Window FindClientWindow(Display* display, const std::string& instance, const std::string& className,
                        const std::string& title) {
    return Tolerant(display, [&] {
        // Depth-first, testing each child before its own subtree, so the first match from the
        // bottom of each stacking order wins.
        std::function<Window(Window)> search = [&](Window window) -> Window {
            for (const Window child : Children(display, window)) {
                // The class test comes first, so titles are fetched only for windows of the right
                // class.
                if (HasClass(display, child, instance, className) &&
                    TitleOf(display, child) == title) {
                    return child;
                }
                if (const Window found = search(child); found != None) {
                    return found;
                }
            }
            return None;
        };
        return search(DefaultRootWindow(display));
    });
}

bool IsOnScreen(Display* display, Window window) {
    return Tolerant(display, [&] {
        XWindowAttributes attributes{};
        // IsViewable holds only when the window and all its ancestors are mapped.
        return XGetWindowAttributes(display, window, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    });
}

std::optional<WindowBox> RootBox(Display* display, Window window) {
    return Tolerant(display, [&]() -> std::optional<WindowBox> {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes) == 0) {
            return std::nullopt;
        }
        // The width and height from the attributes exclude the border.
        WindowBox box{0, 0, attributes.width, attributes.height};
        Window child = None;
        // Translating the window's origin gives its top-left, inside the border, in root
        // coordinates, even through a frame the window manager put around it.
        if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &box.x,
                                   &box.y, &child)) {
            return std::nullopt;
        }
        return box;
    });
}

std::optional<ManagedFrame> ManagedFrameOf(Display* display, Window window) {
    const auto items = Tolerant(
        display, [&] { return LongProperty(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL); });
    // Fewer than four items means the property is unset or short. The items are in the order left,
    // right, top, bottom.
    if (items.size() < 4) {
        return std::nullopt;
    }
    return ManagedFrame{static_cast<long>(items[0]), static_cast<long>(items[1]),
                        static_cast<long>(items[2]), static_cast<long>(items[3])};
}

std::optional<long> WmStateOf(Display* display, Window window) {
    // WM_STATE's property type is the atom WM_STATE itself, so a property of any other type reads
    // as unset.
    const Atom type = XInternAtom(display, "WM_STATE", False);
    const auto items =
        Tolerant(display, [&] { return LongProperty(display, window, "WM_STATE", type); });
    if (items.empty()) {
        return std::nullopt;
    }
    return static_cast<long>(items[0]);
}

std::vector<Window> ViewablePopups(Display* display) {
    return Tolerant(display, [&] {
        std::vector<Window> popups;
        // Only direct children of the root are checked, since override-redirect windows are not
        // reparented. The overlap test excludes a window at x -10 with width 10, because it ends
        // at 0.
        for (const Window child : Children(display, DefaultRootWindow(display))) {
            XWindowAttributes attributes{};
            // A window manager may park a mapped helper window off the screen.
            if (XGetWindowAttributes(display, child, &attributes) != 0 &&
                attributes.override_redirect && attributes.map_state == IsViewable &&
                attributes.x + attributes.width > 0 && attributes.y + attributes.height > 0 &&
                attributes.x < DisplayWidth(display, DefaultScreen(display)) &&
                attributes.y < DisplayHeight(display, DefaultScreen(display))) {
                popups.push_back(child);
            }
        }
        return popups;
    });
}

void RequestActivation(Display* display, Window window) {
    // The items are the source indication, a timestamp, and the requester's currently active
    // window, here None.
    SendToRoot(display, window, "_NET_ACTIVE_WINDOW", {kSourcePager, CurrentTime, None});
}

void RequestClose(Display* display, Window window) {
    // For _NET_CLOSE_WINDOW the timestamp comes first, then the source.
    SendToRoot(display, window, "_NET_CLOSE_WINDOW", {CurrentTime, kSourcePager});
}

Window ActiveWindow(Display* display) {
    const auto items = Tolerant(display, [&] {
        return LongProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    });
    // The first item is taken as the window id; an unset property gives None.
    return items.empty() ? None : static_cast<Window>(items[0]);
}

bool PointerGrabbedByAnotherClient(const std::string& displayName) {
    Display* probe = XOpenDisplay(displayName.c_str());
    if (probe == nullptr) {
        return false;
    }
    // No event mask, no confine window and no cursor: the grab only tests whether the pointer can
    // be grabbed.
    const int result = XGrabPointer(probe, DefaultRootWindow(probe), False, 0, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime);
    if (result == GrabSuccess) {
        XUngrabPointer(probe, CurrentTime);
    }
    // The probe connection is closed on every path after it opens.
    XCloseDisplay(probe);
    // Any other result, such as GrabNotViewable or GrabInvalidTime, counts as not grabbed.
    return result == AlreadyGrabbed || result == GrabFrozen;
}
