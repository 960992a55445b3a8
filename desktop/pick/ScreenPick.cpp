#include "desktop/pick/ScreenPick.h"

#include "desktop/pick/Magnifier.h"
#include "desktop/screen/PointerQuery.h"
#include "desktop/screen/ScreenPixel.h"
#include "desktop/screen/XImageColor.h"
#include "desktop/x11display/DisplayOpening.h"
#include "desktop/x11display/XErrorRecorder.h"
#include "desktop/x11display/XWaylandDetection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <thread>
#include <utility>

namespace {

// Started from a key binding, the window manager or hotkey daemon holds the keyboard until the
// key goes up: a refused grab is tried again for this long before it counts as refused.
constexpr auto kGrabPatience = std::chrono::milliseconds(500);
constexpr auto kGrabRetryInterval = std::chrono::milliseconds(5);
constexpr int kShiftStep = 10;
// A button pressed before the magnifier is up: how long its setup waits for the release.
constexpr int kClickPatienceMs = 100;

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
    PickSession(Display* display, Window root) : display_(display), root_(root) {
        RememberHeldKeys();
    }

    PickResult Run() {
        // The magnifier takes round trips to set up (monitors, damage reports, its window, the
        // first read): between the steps, input that has come goes first, so that a click made
        // as the pick starts is answered without waiting for a magnifier it no longer needs.
        std::optional<PickResult> result = InputFirst();
        PointerPlace pointer;
        if (!result && !followed_) {
            pointer = PointerNow();
            result = InputFirst();
        }
        if (!result && !followed_) {
            screen_ = pointer.screen;
            magnifier();
            result = InputFirst();
        }
        if (result) {
            return *result;
        }
        if (!followed_) {
            FollowPointer(pointer);
        }
        for (;;) {
            XEvent event{};
            if (!WaitForEvent(event)) {
                continue;
            }
            if (std::optional<PickResult> result = Handle(event)) {
                return *result;
            }
        }
    }

  private:
    // Keys already down when the pick starts (the Return that ran the command, held on) act
    // only once they have gone up: a pick is chosen by a press made during it.
    void RememberHeldKeys() {
        char keys[32] = {};
        XQueryKeymap(display_, keys);
        for (std::size_t code = 0; code < keys_.size(); ++code) {
            keys_[code].down = (keys[code / 8] >> (code % 8) & 1) != 0;
        }
    }

    // Whether this press is one the user made during the pick, or a repeat of one. Auto-repeat
    // either sends presses alone, or each right after a release of the same key with the very
    // same time; a release followed by other keys is a real one, however quick.
    bool PressCounts(const XKeyEvent& press) {
        KeyState& key = keys_[press.keycode];
        const bool repeat = key.down || (lastRelease_ && lastRelease_->keycode == press.keycode &&
                                         lastRelease_->time == press.time);
        lastRelease_.reset();
        if (!repeat) {
            key.madeDuringPick = true;
        }
        key.down = true;
        return key.madeDuringPick;
    }

    void Released(const XKeyEvent& release) {
        keys_[release.keycode].down = false;
        lastRelease_ = ReleaseSeen{release.keycode, release.time};
    }

    // Handles the input queued by now. While a button pressed during the pick is down, waits
    // once, briefly, for its release (or a move) first.
    std::optional<PickResult> InputFirst() {
        for (;;) {
            if (XEventsQueued(display_, QueuedAfterReading) == 0) {
                if ((!leftPressed_ && !rightPressed_) || clickAwaited_) {
                    return std::nullopt;
                }
                clickAwaited_ = true;
                pollfd connection{ConnectionNumber(display_), POLLIN, 0};
                if (poll(&connection, 1, kClickPatienceMs) <= 0) {
                    return std::nullopt;
                }
                continue;
            }
            XEvent event{};
            XNextEvent(display_, &event);
            if (std::optional<PickResult> result = Handle(event)) {
                return result;
            }
            if (followed_) {
                return std::nullopt;
            }
        }
    }

    // The next event; false when the wait ended for the magnifier's time limit instead.
    bool WaitForEvent(XEvent& event) {
        // Only a time limit needs the queue looked at first; otherwise XNextEvent just waits.
        Magnifier* shown = MagnifierOn(screen_);
        if (const auto deadline = shown != nullptr ? shown->SettleDeadline() : std::nullopt) {
            if (XPending(display_) == 0) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                    *deadline - std::chrono::steady_clock::now());
                pollfd connection{ConnectionNumber(display_), POLLIN, 0};
                if (left.count() <= 0 ||
                    poll(&connection, 1, static_cast<int>(left.count())) == 0) {
                    shown->Settle();
                }
                return false;
            }
        }
        XNextEvent(display_, &event);
        return true;
    }

    std::optional<PickResult> Handle(XEvent& event) {
        // Another client's words, not the user's: no device made them.
        if (event.xany.send_event) {
            return std::nullopt;
        }
        if (Magnifier* shown = MagnifierOn(screen_); shown != nullptr && shown->Handle(event)) {
            return std::nullopt;
        }
        switch (event.type) {
        case MotionNotify:
            // Only the latest position of a burst is worth a screen read. The server's own
            // event says where the pointer is: no round trip to ask again.
            if (!NextEventIsMotion()) {
                FollowPointer(
                    PlaceOf(event.xmotion.root, event.xmotion.x_root, event.xmotion.y_root));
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
                return PickAt(ReleasedAt(event.xbutton));
            }
            if (event.xbutton.button == Button3 && rightPressed_) {
                return PickResult{PickOutcome::Cancelled, clUnreadablePixel, {}};
            }
            break;
        case KeyPress:
            if (!PressCounts(event.xkey)) {
                break;
            }
            return HandleKey(event.xkey);
        case KeyRelease:
            Released(event.xkey);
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
        switch (sym) {
        case XK_Escape:
            return PickResult{PickOutcome::Cancelled, clUnreadablePixel, {}};
        case XK_Return:
        case XK_KP_Enter:
            return PickAt(PointerNow());
        case XK_Left:
        case XK_KP_Left:
            MovePointer(-step, 0);
            break;
        case XK_Right:
        case XK_KP_Right:
            MovePointer(step, 0);
            break;
        case XK_Up:
        case XK_KP_Up:
            MovePointer(0, -step);
            break;
        case XK_Down:
        case XK_KP_Down:
            MovePointer(0, step);
            break;
        default:
            break;
        }
        return std::nullopt;
    }

    // The real pointer. Asked after our earlier requests, it also sees where the warp of a key
    // typed just before has put the pointer.
    PointerPlace PointerNow() { return QueryPointer(display_, root_); }

    // Where a pointer event of the server's (never another client's: those are dropped) took
    // place: it names its root, and so its screen. No round trip between the event and its read.
    PointerPlace PlaceOf(Window root, int x, int y) {
        for (int screen = 0; screen < ScreenCount(display_); ++screen) {
            if (RootWindow(display_, screen) == root) {
                return {true, screen, x, y, x, y};
            }
        }
        return PointerNow();
    }

    PointerPlace ReleasedAt(const XButtonEvent& release) {
        return PlaceOf(release.root, release.x_root, release.y_root);
    }

    // Shows the magnifier on the pointer's screen, beside it.
    void FollowPointer() { FollowPointer(PointerNow()); }

    void FollowPointer(const PointerPlace& pointer) {
        followed_ = true;
        if (pointer.screen != screen_) {
            if (const auto left = magnifiers_.find(screen_); left != magnifiers_.end()) {
                left->second->Hide();
            }
            screen_ = pointer.screen;
        }
        magnifier().Follow(pointer.rootX, pointer.rootY);
    }

    // The warp comes back as a MotionNotify, which moves the magnifier.
    void MovePointer(int dx, int dy) {
        const PointerPlace pointer = PointerNow();
        const int x = std::clamp(pointer.rootX + dx, 0, DisplayWidth(display_, pointer.screen) - 1);
        const int y =
            std::clamp(pointer.rootY + dy, 0, DisplayHeight(display_, pointer.screen) - 1);
        XWarpPointer(display_, None, RootWindow(display_, pointer.screen), 0, 0, 0, 0, x, y);
        XFlush(display_);
    }

    PickResult PickAt(const PointerPlace& pointer) {
        // Where the magnifier has just been, the window beneath may not have drawn yet. No
        // magnifier there: nothing to wait for, and none is made.
        if (Magnifier* there = MagnifierOn(pointer.screen)) {
            there->WaitUntilRedrawn(pointer.rootX, pointer.rootY);
        }
        // Read afresh: the screen may have changed since the magnifier last looked.
        const TColor color = ReadPickedPixel(pointer);
        if (color == clUnreadablePixel) {
            return {PickOutcome::Failed, color,
                    "cannot read the pixel at " + std::to_string(pointer.rootX) + "," +
                        std::to_string(pointer.rootY)};
        }
        return {PickOutcome::Picked, color, {}};
    }

    // Under the pick's own error handler, still installed: errors of earlier requests about a
    // magnifier another client destroyed, which this round trip may bring, stay quiet; a refused
    // read is recorded as ever.
    TColor ReadPickedPixel(const PointerPlace& pointer) {
        XImage* image = XGetImage(display_, RootWindow(display_, pointer.screen), pointer.rootX,
                                  pointer.rootY, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return clUnreadablePixel;
        }
        const TColor color =
            ColorOfImagePixel(display_, pointer.screen, image, XGetPixel(image, 0, 0));
        XDestroyImage(image);
        return color;
    }

    // Looks at what has arrived without flushing: the move's own requests go out with its read.
    bool NextEventIsMotion() {
        if (XEventsQueued(display_, QueuedAfterReading) == 0) {
            return false;
        }
        XEvent next{};
        XPeekEvent(display_, &next);
        return next.type == MotionNotify && !next.xany.send_event;
    }

    // The magnifier made for `screen`, if any.
    Magnifier* MagnifierOn(int screen) {
        const auto found = magnifiers_.find(screen);
        return found == magnifiers_.end() ? nullptr : found->second.get();
    }

    // The magnifier of the screen the pointer is on; made the first time it goes there.
    Magnifier& magnifier() {
        std::unique_ptr<Magnifier>& on = magnifiers_[screen_];
        if (!on) {
            on = std::make_unique<Magnifier>(display_, screen_);
        }
        return *on;
    }

    Display* display_;
    Window root_;
    int screen_ = 0;
    std::map<int, std::unique_ptr<Magnifier>> magnifiers_;
    struct KeyState {
        bool down = false;
        // Pressed during the pick (not held from before it): its presses and repeats act.
        bool madeDuringPick = false;
    };
    std::array<KeyState, 256> keys_{};
    // The last key event, when it was a release.
    struct ReleaseSeen {
        unsigned int keycode;
        Time time;
    };
    std::optional<ReleaseSeen> lastRelease_;
    bool leftPressed_ = false;
    bool rightPressed_ = false;
    // The magnifier has been placed once; a click before that has been waited for.
    bool followed_ = false;
    bool clickAwaited_ = false;
};

} // namespace

PickResult PickFromScreen(int lostDisplayStatus,
                          const std::function<void(const PickResult&)>& decided) {
    const DisplayOpening opening = OpenDisplay(lostDisplayStatus);
    if (opening.display == nullptr) {
        return {PickOutcome::Failed, clUnreadablePixel, opening.reason};
    }
    const std::unique_ptr<Display, DisplayCloser> display(opening.display);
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

    PickResult result;
    {
        // Another client may destroy the magnifier: its errors are no news.
        const ScopedXErrorRecording quietAboutTheMagnifier(Magnifier::FilterErrors);
        result = PickSession(d, root).Run();
        if (decided) {
            decided(result);
        }
        XSync(d, False);
    }
    // The grabs end with the connection; say so now, so the next click goes to its window.
    XUngrabPointer(d, CurrentTime);
    XUngrabKeyboard(d, CurrentTime);
    XFreeCursor(d, crosshair);
    return result;
}
