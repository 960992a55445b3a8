#include "desktop/ScreenPick.h"

#include "desktop/Magnifier.h"
#include "desktop/PointerQuery.h"
#include "desktop/ScreenPixel.h"
#include "desktop/XErrorHandlers.h"
#include "desktop/XWaylandDetection.h"

#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace {

// Started from a key binding, the window manager or hotkey daemon holds the keyboard until the
// key goes up: a refused grab is tried again for this long before it counts as refused.
constexpr auto kGrabPatience = std::chrono::milliseconds(500);
constexpr auto kGrabRetryInterval = std::chrono::milliseconds(5);
constexpr int kShiftStep = 10;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

bool GrabWorthRetrying(int status) {
    return status == AlreadyGrabbed || status == GrabFrozen;
}

// Empty when both grabs are held; else why not.
std::string GrabPointerAndKeyboard(Display* display, Window root, Cursor cursor) {
    const auto deadline = std::chrono::steady_clock::now() + kGrabPatience;
    int pointer = AlreadyGrabbed;
    int keyboard = AlreadyGrabbed;
    for (;;) {
        if (pointer != GrabSuccess) {
            pointer = XGrabPointer(display, root, False,
                                   PointerMotionMask | ButtonPressMask | ButtonReleaseMask,
                                   GrabModeAsync, GrabModeAsync, None, cursor, CurrentTime);
        }
        if (pointer == GrabSuccess && keyboard != GrabSuccess) {
            keyboard =
                XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        }
        if (pointer == GrabSuccess && keyboard == GrabSuccess) {
            return {};
        }
        const int failed = pointer != GrabSuccess ? pointer : keyboard;
        if (!GrabWorthRetrying(failed) || std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(kGrabRetryInterval);
    }
    const char* what = pointer != GrabSuccess ? "pointer" : "keyboard";
    const int status = pointer != GrabSuccess ? pointer : keyboard;
    if (GrabWorthRetrying(status)) {
        return std::string("another program holds the ") + what + "; nothing picked";
    }
    return std::string("the X server refused to grab the ") + what + "; nothing picked";
}

class PickSession {
  public:
    PickSession(Display* display, Window root) : display_(display), root_(root) {}

    PickResult Run(int startX, int startY) {
        magnifier_.Follow(startX, startY);
        for (;;) {
            XEvent event{};
            XNextEvent(display_, &event);
            if (std::optional<PickResult> result = Handle(event)) {
                return *result;
            }
        }
    }

  private:
    std::optional<PickResult> Handle(XEvent& event) {
        switch (event.type) {
        case MotionNotify:
            // Only the latest position of a burst is worth a screen read.
            if (!NextEventIsMotion()) {
                magnifier_.Follow(event.xmotion.x_root, event.xmotion.y_root);
            }
            break;
        case ButtonPress:
            // A release counts only for a press made during the pick, not for the one that
            // may have started it.
            if (event.xbutton.button == Button1) {
                leftPressed_ = true;
            } else if (event.xbutton.button == Button3) {
                rightPressed_ = true;
            }
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1 && leftPressed_) {
                return PickAt(event.xbutton.x_root, event.xbutton.y_root);
            }
            if (event.xbutton.button == Button3 && rightPressed_) {
                return PickResult{PickOutcome::Cancelled, clUnreadablePixel, {}};
            }
            break;
        case KeyPress:
            return HandleKey(event.xkey);
        case Expose:
            if (event.xexpose.window == magnifier_.Id() && event.xexpose.count == 0) {
                magnifier_.Redraw();
            }
            break;
        default:
            break;
        }
        return std::nullopt;
    }

    std::optional<PickResult> HandleKey(XKeyEvent& key) {
        // Level 0: the arrow, not the digit, of a keypad key whatever Num Lock says.
        const KeySym sym = XLookupKeysym(&key, 0);
        const int step = (key.state & ShiftMask) != 0 ? kShiftStep : 1;
        const auto [x, y] = PointerAtKey(key);
        switch (sym) {
        case XK_Escape:
            return PickResult{PickOutcome::Cancelled, clUnreadablePixel, {}};
        case XK_Return:
        case XK_KP_Enter:
            return PickAt(x, y);
        case XK_Left:
        case XK_KP_Left:
            MovePointer(x - step, y);
            break;
        case XK_Right:
        case XK_KP_Right:
            MovePointer(x + step, y);
            break;
        case XK_Up:
        case XK_KP_Up:
            MovePointer(x, y - step);
            break;
        case XK_Down:
        case XK_KP_Down:
            MovePointer(x, y + step);
            break;
        default:
            break;
        }
        return std::nullopt;
    }

    // Where the pointer is for this key. Keys typed quickly can be made before the server
    // has carried out the warp of the previous one, and carry the old position: those go on
    // from where the warp puts the pointer. The event's serial tells: it is the last request
    // of ours the server had handled when it made the event.
    std::pair<int, int> PointerAtKey(const XKeyEvent& key) const {
        if (warpSerial_ != 0 && key.serial < warpSerial_) {
            return {warpX_, warpY_};
        }
        return {key.x_root, key.y_root};
    }

    // The warp comes back as a MotionNotify, which moves the magnifier.
    void MovePointer(int x, int y) {
        const int screen = DefaultScreen(display_);
        warpX_ = std::clamp(x, 0, DisplayWidth(display_, screen) - 1);
        warpY_ = std::clamp(y, 0, DisplayHeight(display_, screen) - 1);
        warpSerial_ = NextRequest(display_);
        XWarpPointer(display_, None, root_, 0, 0, 0, 0, warpX_, warpY_);
        XFlush(display_);
    }

    PickResult PickAt(int x, int y) {
        // Read afresh: the screen may have changed since the magnifier last looked.
        const TColor color = ReadRootPixel(display_, x, y);
        if (color == clUnreadablePixel) {
            return {PickOutcome::Failed, color,
                    "cannot read the pixel at " + std::to_string(x) + "," + std::to_string(y)};
        }
        return {PickOutcome::Picked, color, {}};
    }

    bool NextEventIsMotion() {
        if (XPending(display_) == 0) {
            return false;
        }
        XEvent next{};
        XPeekEvent(display_, &next);
        return next.type == MotionNotify;
    }

    Display* display_;
    Window root_;
    Magnifier magnifier_{display_};
    bool leftPressed_ = false;
    bool rightPressed_ = false;
    // The last warp: its request's serial (0 before any) and where it puts the pointer.
    unsigned long warpSerial_ = 0;
    int warpX_ = 0;
    int warpY_ = 0;
};

} // namespace

PickResult PickFromScreen(int lostDisplayStatus) {
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        return {PickOutcome::Failed, clUnreadablePixel,
                "cannot open the X display; is DISPLAY set?"};
    }
    InstallXErrorHandlers(lostDisplayStatus);
    Display* d = display.get();
    const Window root = DefaultRootWindow(d);

    // Before any grab: where the root cannot be read, the pick is another program's, and a
    // grab of ours would lock it out. Only XWayland has that other program (the desktop's
    // portal); the check costs its round trips only where the read has failed.
    if (ReadRootPixel(d, 0, 0) == clUnreadablePixel) {
        if (IsXWaylandServer(d)) {
            return {PickOutcome::ScreenUnreadable, clUnreadablePixel, {}};
        }
        return {PickOutcome::Failed, clUnreadablePixel,
                "this X server does not give the screen's pixels; nothing picked"};
    }
    const Cursor crosshair = XCreateFontCursor(d, XC_crosshair);
    if (std::string refused = GrabPointerAndKeyboard(d, root, crosshair); !refused.empty()) {
        return {PickOutcome::Failed, clUnreadablePixel, std::move(refused)};
    }
    const PointerPlace pointer = QueryPointer(d, root);

    PickResult result = PickSession(d, root).Run(pointer.rootX, pointer.rootY);
    // The grabs end with the connection; say so now, so the next click goes to its window.
    XUngrabPointer(d, CurrentTime);
    XUngrabKeyboard(d, CurrentTime);
    XFreeCursor(d, crosshair);
    return result;
}
