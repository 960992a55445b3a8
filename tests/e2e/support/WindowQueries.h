#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

// What the window manager and a user would see of the top-level windows of a server.

struct RootPoint {
    int x = 0;
    int y = 0;
    bool operator==(const RootPoint&) const = default;
};

struct WindowBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ManagedFrame {
    long left = 0;
    long right = 0;
    long top = 0;
    long bottom = 0;
};

// The 32-bit items of a window property of the given type; empty when it is unset.
std::vector<unsigned long> LongProperty(Display* display, Window window, const char* name,
                                        Atom type);

// The client window whose WM_CLASS is (instance, className) and whose title (_NET_WM_NAME,
// else WM_NAME) is `title`, searched through the whole tree (a window manager reparents
// clients into its frames); None when there is none. A withdrawn (hidden) window counts too:
// ask IsOnScreen.
Window FindClientWindow(Display* display, const std::string& instance, const std::string& className,
                        const std::string& title);

// Mapped, and every ancestor mapped: on the screen.
bool IsOnScreen(Display* display, Window window);

// Where the window's top-left pixel and its size are, in root coordinates; nothing when the
// window is gone.
std::optional<WindowBox> RootBox(Display* display, Window window);

// _NET_FRAME_EXTENTS as the window manager set it on the client; nothing when it has not.
std::optional<ManagedFrame> ManagedFrameOf(Display* display, Window window);

// The first item of WM_STATE (NormalState 1, IconicState 3), nothing when the window manager
// has not set it.
std::optional<long> WmStateOf(Display* display, Window window);

// Override-redirect top-level windows that show on the screen (tooltips, menus).
std::vector<Window> ViewablePopups(Display* display);

// Asks the window manager, as a pager would, to show (un-minimise), raise and focus the window.
void RequestActivation(Display* display, Window window);
// Asks the window manager, as a task bar would, to close the window.
void RequestClose(Display* display, Window window);
// True when some client holds the pointer grabbed, or a grab has frozen it: the window manager
// moving a window, or holding a click until it has focused the window and replays it. Asks on
// a connection of its own, so a grab of the caller's does not count. When the pointer is free
// the probe's own brief grab sends the window under it a leave and an enter.
bool PointerGrabbedByAnotherClient(const std::string& displayName);
// The window the window manager calls active (_NET_ACTIVE_WINDOW), None when there is none.
Window ActiveWindow(Display* display);
