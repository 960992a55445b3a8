/*
 * Backs one toolkit form with an X window. The window is created on the first Show and registered
 * with the backend, so its events reach HandleEvent. Drawing goes through a back-buffer pixmap:
 * Invalidate grows a single damage rectangle, PaintDamage has the form paint that rectangle into
 * the buffer and copies it out, and Expose copies from the buffer while it still matches the
 * window size. For a non-iconic top level, Show runs the backend's message loop until the window
 * is viewable or a timeout passes, and only then asks for maximising and activation. Pointer, key,
 * focus and close messages become calls on the form.
 */
#include "xbackend/XFormWindow.h"

#include "desktop/screen/PointerQuery.h"
#include "desktop/screen/ScreenGeometry.h"
#include "desktop/screen/UpArrowCursor.h"
#include "desktop/windowmanager/FirstMap.h"
#include "desktop/windowmanager/WindowManagerPing.h"
#include "desktop/windowmanager/WindowManagerRequests.h"
#include "desktop/windowmanager/WindowMove.h"
#include "toolkit/TApplication.h"
#include "toolkit/TForm.h"
#include "xbackend/InputMethod.h"
#include "xbackend/KeyTranslation.h"
#include "xbackend/PixmapCanvas.h"
#include "xbackend/WindowProperties.h"
#include "xbackend/XBackend.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// The window selects every event it handles at creation, through its window attributes.
constexpr long kEvents = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                         FocusChangeMask | ButtonPressMask | ButtonReleaseMask | EnterWindowMask |
                         LeaveWindowMask | PointerMotionMask;
// How long showing a window waits for the window manager to map it before it asks for the
// maximised state and the focus.
constexpr int kMapWaitMs = 2000;

// Gives the state-mask bit for core buttons 1 to 3; any other button gives 0.
unsigned ButtonMask(unsigned button) {
    switch (button) {
    case Button1:
        return Button1Mask;
    case Button2:
        return Button2Mask;
    case Button3:
        return Button3Mask;
    default:
        return 0;
    }
}

// Any button other than 2 or 3 is reported as the left button; HandleButton passes only buttons 1
// to 3 here.
TMouseButton ToolkitButton(unsigned button) {
    switch (button) {
    case Button2:
        return TMouseButton::mbMiddle;
    case Button3:
        return TMouseButton::mbRight;
    default:
        return TMouseButton::mbLeft;
    }
}

// Gives an empty string when there is no keysym or X has no name for it.
std::string SymbolName(KeySym sym) {
    const char* name = sym != NoSymbol ? XKeysymToString(sym) : nullptr;
    return name != nullptr ? name : std::string();
}

} // namespace

// designSize_ is the form's client size at construction. It is always the minimum size, and it is
// also the maximum while the window is not maximised.
XFormWindow::XFormWindow(XBackend& backend, TForm& form)
    : backend_(backend), form_(form), designSize_{form.ClientWidth(), form.ClientHeight()},
      size_(designSize_) {}

// If Create never ran, there is nothing to free. Otherwise the grab is released and the backend
// forgets the window before it is destroyed, so no later event is routed to this object.
XFormWindow::~XFormWindow() {
    if (window_ == 0) {
        return;
    }
    Display* display = backend_.Display();
    ReleaseGrab();
    backend_.WindowDestroyed(window_);
    XDestroyWindow(display, window_);
    if (buffer_ != 0) {
        XFreePixmap(display, buffer_);
    }
    for (const auto& [shape, cursor] : cursors_) {
        XFreeCursor(display, cursor);
    }
}

void XFormWindow::Create(bool iconic) {
    Display* display = backend_.Display();
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.event_mask = kEvents;
    attributes.colormap = DefaultColormap(display, screen);
    attributes.border_pixel = 0;
    attributes.bit_gravity = ForgetGravity;
    // Popups bypass the window manager and ask the server to save what they cover.
    attributes.override_redirect = form_.Popup ? True : False;
    attributes.save_under = form_.Popup ? True : False;
    window_ = XCreateWindow(
        display, RootWindow(display, screen), place_.X, place_.Y,
        static_cast<unsigned>(std::max(size_.X, 1)), static_cast<unsigned>(std::max(size_.Y, 1)), 0,
        DefaultDepth(display, screen), InputOutput, DefaultVisual(display, screen),
        CWBorderPixel | CWColormap | CWEventMask | CWBitGravity | CWOverrideRedirect | CWSaveUnder,
        &attributes);
    backend_.WindowCreated(window_, this);
    // Popups stop here and get no window-manager properties, size hints or protocols.
    if (form_.Popup) {
        return;
    }
    const bool decorated = form_.BorderStyle != TBorderStyle::bsNone;
    SetTopLevelProperties(display, window_,
                          {.title = form_.Caption,
                           .iconTitle = form_.Application().Title,
                           .decorated = decorated,
                           .iconic = iconic,
                           .icons = backend_.ProgramIcons()});
    // The window is fixed at its design size unless maximising was asked for.
    SetSizeLimits(!maximizedRequested_);
    // A modal box stays above the main window, and the window manager knows it is modal.
    if (form_.Application().ModalForm() == &form_) {
        TForm* main = form_.Application().MainForm();
        // The owner is 0 when there is no main form or the main form has no native window yet.
        const unsigned long owner =
            main != nullptr && main->Native() != nullptr ? main->Native()->PlatformId() : 0;
        MarkModal(display, window_, owner);
    }
    AdvertiseWindowProtocols(display, window_);
    PrepareFirstMap(display, window_, place_.X, place_.Y, decorated, maximizedRequested_);
}

void XFormWindow::SetSizeLimits(bool fixed) {
    Display* display = backend_.Display();
    XSizeHints* hints = XAllocSizeHints();
    // Static gravity: the place asked for is the client area's, frame or not.
    hints->flags = PMinSize | PWinGravity | USPosition | PPosition;
    hints->x = place_.X;
    hints->y = place_.Y;
    hints->min_width = designSize_.X;
    hints->min_height = designSize_.Y;
    hints->win_gravity = StaticGravity;
    // A window whose minimum equals its maximum cannot be maximised, so the limit is lifted
    // while maximised.
    if (fixed) {
        hints->flags |= PMaxSize;
        hints->max_width = designSize_.X;
        hints->max_height = designSize_.Y;
    }
    XSetWMNormalHints(display, window_, hints);
    XFree(hints);
    if (form_.BorderStyle != TBorderStyle::bsNone) {
        LimitToMoveAndClose(display, window_, !fixed);
    }
}

// Gives the frame's extra width and height around the client area. It is zero for undecorated
// windows and popups; otherwise it is the sums of opposite sides. For example, extents 2, 2, 24, 2
// (left, right, top, bottom) give {4, 26}.
TPoint XFormWindow::FrameExtra() {
    if (form_.BorderStyle == TBorderStyle::bsNone || form_.Popup) {
        return {0, 0};
    }
    const FrameExtents frame = backend_.DecoratedFrame();
    return {frame.left + frame.right, frame.top + frame.bottom};
}

void XFormWindow::MoveTo(int left, int top) {
    // left and top name the frame's outer corner, so a decorated window's client origin is shifted
    // by the frame. For example, (100, 50) with frame left 2 and top 24 becomes (102, 74). Until
    // the window exists, only place_ changes.
    if (form_.BorderStyle == TBorderStyle::bsNone || form_.Popup) {
        place_ = {left, top};
    } else {
        const FrameExtents frame = backend_.DecoratedFrame();
        place_ = {left + frame.left, top + frame.top};
    }
    if (window_ != 0) {
        XMoveWindow(backend_.Display(), window_, place_.X, place_.Y);
    }
}

void XFormWindow::Show(TWindowState state) {
    Display* display = backend_.Display();
    // This is set before Create, so the first size hints and PrepareFirstMap already see it.
    maximizedRequested_ = state == TWindowState::wsMaximized;
    const bool iconic = state == TWindowState::wsMinimized;
    if (window_ == 0) {
        Create(iconic);
    } else if (!form_.Popup) {
        SetSizeLimits(!maximizedRequested_);
        // An already mapped window asked to minimise is iconified, and nothing else happens.
        if (iconic && mapped_) {
            XIconifyWindow(display, window_, DefaultScreen(display));
            return;
        }
    }
    if (form_.Popup) {
        // A popup is resized to the form's current client size and fully invalidated each time it
        // is shown.
        XMoveResizeWindow(display, window_, place_.X, place_.Y,
                          static_cast<unsigned>(std::max(form_.ClientWidth(), 1)),
                          static_cast<unsigned>(std::max(form_.ClientHeight(), 1)));
        size_ = {form_.ClientWidth(), form_.ClientHeight()};
        Invalidate(form_.BoundsInForm());
        XMapRaised(display, window_);
        mapped_ = true;
        return;
    }
    XMapWindow(display, window_);
    mapped_ = true;
    // A minimised start stops after mapping: there is no wait, no maximise request and no
    // activation.
    if (iconic) {
        return;
    }
    // The window manager takes state and activation requests only for windows it already
    // manages; activating also keeps its focus-stealing rules from stacking a new window below.
    bool waitedLongEnough = false;
    // The timer only sets a flag that the nested loop checks, and it is stopped if the window
    // became viewable first. waitedLongEnough lives on this stack frame, so the timer must not
    // outlive this call.
    const std::optional<int> deadline =
        backend_.StartTimer(kMapWaitMs, [&waitedLongEnough] { waitedLongEnough = true; });
    // This is a nested run of the whole message loop, so other windows' events and timers are
    // handled while waiting.
    backend_.RunMessageLoop([&] { return viewable_ || waitedLongEnough; });
    if (deadline) {
        backend_.StopTimer(*deadline);
    }
    if (maximizedRequested_) {
        RequestMaximized(display, window_, true);
    }
    ActivateWindow(display, window_, backend_.LastEventTime());
    form_.Activated();
}

void XFormWindow::BringToFront() {
    if (window_ == 0) {
        return;
    }
    // A window that exists but is hidden is shown in the normal state instead.
    if (!mapped_) {
        Show(TWindowState::wsNormal);
        return;
    }
    XMapRaised(backend_.Display(), window_);
    ActivateWindow(backend_.Display(), window_, backend_.LastEventTime());
}

void XFormWindow::Hide() {
    if (window_ == 0 || !mapped_) {
        return;
    }
    Display* display = backend_.Display();
    ReleaseGrab();
    // Shown again, the window goes where it was.
    if (!form_.Popup) {
        // The current place is read back from the server before withdrawing, so a window the user
        // moved returns to where it was left.
        if (const auto at = WindowPlaceOnRoot(display, window_)) {
            place_ = {at->first, at->second};
        }
        // Top levels are withdrawn; popups, which the window manager does not manage, are only
        // unmapped.
        XWithdrawWindow(display, window_, DefaultScreen(display));
    } else {
        XUnmapWindow(display, window_);
    }
    mapped_ = false;
    viewable_ = false;
    // A focused window reports its loss of focus itself when hidden; HandleFocus ignores any later
    // duplicate report.
    if (focused_) {
        HandleFocus(false);
    }
}

void XFormWindow::Invalidate(const TRect& r) {
    // Damage is kept as one bounding rectangle clipped to the window. For example, (0,0,10,10)
    // plus (20,5,10,10) gives (0,0,30,15).
    const TRect area = r.Intersect({0, 0, size_.X, size_.Y});
    if (area.IsEmpty()) {
        return;
    }
    if (damage_.IsEmpty()) {
        damage_ = area;
        return;
    }
    const int left = std::min(damage_.Left, area.Left);
    const int top = std::min(damage_.Top, area.Top);
    damage_ = {left, top, std::max(damage_.Right(), area.Right()) - left,
               std::max(damage_.Bottom(), area.Bottom()) - top};
}

void XFormWindow::SetTextInput(bool on) {
    // The setting is always stored. The input method is told only while the window exists and has
    // focus; otherwise HandleFocus tells it when focus arrives.
    textInput_ = on;
    if (window_ == 0 || !focused_) {
        return;
    }
    if (on) {
        backend_.Input().Focus(window_);
    } else {
        backend_.Input().Unfocus(window_);
    }
}

bool XFormWindow::GrabInput() {
    if (window_ == 0 || !mapped_) {
        return false;
    }
    Display* display = backend_.Display();
    // Both grabs use the last user event's time. If the keyboard grab fails, the pointer grab is
    // undone, so either both are held or neither.
    const unsigned long time = backend_.LastEventTime();
    const unsigned mask =
        ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    if (XGrabPointer(display, window_, False, mask, GrabModeAsync, GrabModeAsync, None, None,
                     time) != GrabSuccess) {
        return false;
    }
    if (XGrabKeyboard(display, window_, False, GrabModeAsync, GrabModeAsync, time) != GrabSuccess) {
        XUngrabPointer(display, time);
        return false;
    }
    grabbed_ = true;
    return true;
}

void XFormWindow::ReleaseGrab() {
    if (!grabbed_) {
        return;
    }
    // The flag is cleared first, and both ungrabs use CurrentTime.
    grabbed_ = false;
    XUngrabPointer(backend_.Display(), CurrentTime);
    XUngrabKeyboard(backend_.Display(), CurrentTime);
}

void XFormWindow::StartInteractiveMove() {
    if (window_ == 0) {
        return;
    }
    Display* display = backend_.Display();
    const PointerPlace pointer = QueryPointer(display, window_);
    const int rootX = pointer.rootX;
    const int rootY = pointer.rootY;
    // The window manager is asked to move the window first; only if that fails does the window
    // follow the pointer itself.
    if (StartWindowManagerMove(display, window_, rootX, rootY)) {
        return;
    }
    // No window manager move: follow the pointer ourselves until the left button goes up.
    if (const auto at = WindowPlaceOnRoot(display, window_)) {
        place_ = {at->first, at->second};
    }
    selfMoving_ = true;
    // The pointer's offset from the window origin is kept for the whole move. For example, the
    // pointer at (500, 300) over a window at (450, 280) gives (50, 20).
    selfMoveOffset_ = {rootX - place_.X, rootY - place_.Y};
}

void XFormWindow::SetCursor(TCursor cursor) {
    if (window_ == 0) {
        return;
    }
    Display* display = backend_.Display();
    switch (cursor) {
    case TCursor::crUpArrow:
        ShowUpArrowCursor(display, window_);
        break;
    case TCursor::crHandPoint:
        XDefineCursor(display, window_, FontCursor(XC_hand2));
        break;
    case TCursor::crIBeam:
        XDefineCursor(display, window_, FontCursor(XC_xterm));
        break;
    case TCursor::crDefault:
        XUndefineCursor(display, window_);
        break;
    }
}

// Each font cursor shape is created once and kept until the window is destroyed.
unsigned long XFormWindow::FontCursor(unsigned shape) {
    auto it = cursors_.find(shape);
    if (it == cursors_.end()) {
        it = cursors_.emplace(shape, XCreateFontCursor(backend_.Display(), shape)).first;
    }
    return it->second;
}

void XFormWindow::EnsureBuffer() {
    // A new pixmap is made only when there is none or the window size changed. Its contents are
    // then undefined, so the whole window is marked damaged.
    if (buffer_ != 0 && bufferSize_ == size_) {
        return;
    }
    Display* display = backend_.Display();
    if (buffer_ != 0) {
        XFreePixmap(display, buffer_);
    }
    bufferSize_ = size_;
    buffer_ = XCreatePixmap(display, window_, static_cast<unsigned>(std::max(size_.X, 1)),
                            static_cast<unsigned>(std::max(size_.Y, 1)),
                            static_cast<unsigned>(DefaultDepth(display, DefaultScreen(display))));
    damage_ = {0, 0, size_.X, size_.Y};
}

void XFormWindow::PaintDamage() {
    // An unmapped window keeps its damage until it is shown.
    if (window_ == 0 || !mapped_) {
        return;
    }
    EnsureBuffer();
    if (damage_.IsEmpty()) {
        return;
    }
    Display* display = backend_.Display();
    const int screen = DefaultScreen(display);
    // The damage is taken and cleared before painting, so any Invalidate during Paint is kept for
    // the next pass.
    const TRect area = damage_;
    damage_ = {};
    {
        // The canvas lives only in this block, so its GC and XftDraw are freed before the copy to
        // the window.
        PixmapCanvas canvas({display, buffer_, DefaultVisual(display, screen),
                             DefaultColormap(display, screen), DefaultDepth(display, screen)},
                            backend_.Fonts());
        form_.Paint(canvas, area);
    }
    CopyToWindow(area);
}

void XFormWindow::CopyToWindow(const TRect& area) {
    Display* display = backend_.Display();
    GC gc = DefaultGC(display, DefaultScreen(display));
    XCopyArea(display, buffer_, window_, gc, area.Left, area.Top, static_cast<unsigned>(area.Width),
              static_cast<unsigned>(area.Height), area.Left, area.Top);
}

void XFormWindow::Resized(int width, int height) {
    // ConfigureNotify also reports plain moves; an unchanged size leaves everything as it is.
    if (width == size_.X && height == size_.Y) {
        return;
    }
    size_ = {width, height};
    form_.ClientResized(width, height);
    Invalidate({0, 0, width, height});
    // grown_ records that the window went past its design size, so a later return to that size can
    // be told apart from never having grown.
    if (width > designSize_.X || height > designSize_.Y) {
        grown_ = true;
    }
    // Back at the designed size after maximising: the frame is fixed again.
    if (grown_ && width == designSize_.X && height == designSize_.Y && !form_.Popup) {
        grown_ = false;
        maximizedRequested_ = false;
        SetSizeLimits(true);
    }
}

void XFormWindow::HandleEvent(XEvent& event) {
    switch (event.type) {
    case Expose:
        // With a buffer of the current size, the exposed part is copied from it without
        // repainting; otherwise the whole window is marked for the next paint.
        if (buffer_ != 0 && bufferSize_ == size_) {
            const XExposeEvent& e = event.xexpose;
            CopyToWindow(TRect{e.x, e.y, e.width, e.height}.Intersect({0, 0, size_.X, size_.Y}));
        } else {
            Invalidate({0, 0, size_.X, size_.Y});
        }
        break;
    case ConfigureNotify:
        Resized(event.xconfigure.width, event.xconfigure.height);
        break;
    case MapNotify:
        // mapped_ is also set here, which covers a window mapped again from outside, such as one
        // restored from minimised.
        mapped_ = true;
        viewable_ = true;
        form_.WindowMappedChanged(true);
        // Restored from a minimised start: the first activation focuses the first tab stop.
        if (!form_.Popup) {
            form_.Activated();
        }
        break;
    case UnmapNotify:
        viewable_ = false;
        form_.WindowMappedChanged(false);
        break;
    case ButtonPress:
    case ButtonRelease:
        HandleButton(event, event.type == ButtonPress);
        break;
    case MotionNotify:
        HandleMotion(event);
        break;
    case LeaveNotify:
        // Only ordinary leaves reach MouseLeave; those caused by grabs and ungrabs are skipped.
        if (event.xcrossing.mode == NotifyNormal) {
            form_.MouseLeave();
        }
        break;
    case KeyPress:
    case KeyRelease:
        HandleKey(event);
        break;
    case FocusIn:
    case FocusOut:
        // A grab's focus changes (a menu opening) and the pointer's are not the window's.
        if (event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed) {
            if (event.xfocus.detail != NotifyPointer && event.xfocus.detail != NotifyInferior) {
                HandleFocus(event.type == FocusIn);
            }
        }
        break;
    case ClientMessage:
        HandleClientMessage(event);
        break;
    default:
        break;
    }
}

void XFormWindow::HandleButton(XEvent& event, bool press) {
    const XButtonEvent& b = event.xbutton;
    backend_.NoteEventTime(b.time);
    // Buttons above 3 never reach the press and release handlers.
    if (b.button > Button3) {
        // Buttons 6 and 7 are a sideways wheel's steps (the sliders take them); 4 and 5, the
        // wheel's up and down, move nothing here.
        if (press && !selfMoving_ && (b.button == 6 || b.button == 7)) {
            // Button 6 steps by -1 and button 7 by +1.
            form_.MouseWheel(b.button == 6 ? -1 : 1, TPoint{b.x, b.y});
        }
        return;
    }
    // During a self-driven move, button events are swallowed, and releasing button 1 ends the
    // move.
    if (selfMoving_) {
        if (!press && b.button == Button1) {
            selfMoving_ = false;
        }
        return;
    }
    const TPoint at{b.x, b.y};
    TShiftState shift = ShiftStateFromX(b.state);
    if (press) {
        // X's state shows the buttons as they were before this event, so a press adds the pressed
        // button's bit and a release removes it.
        shift |= ShiftStateFromX(ButtonMask(b.button));
        // The click counter decides whether this press is a double click from the button, time and
        // root position.
        if (backend_.Clicks().Press(b.button, b.time, b.x_root, b.y_root)) {
            shift |= ssDouble;
        }
        form_.MousePress(ToolkitButton(b.button), shift, at);
    } else {
        shift &= ~ShiftStateFromX(ButtonMask(b.button));
        form_.MouseRelease(ToolkitButton(b.button), shift, at);
    }
}

void XFormWindow::HandleMotion(XEvent& event) {
    Display* display = backend_.Display();
    // Only the latest of a run of moves matters.
    XEvent next{};
    // Only events already in Xlib's queue are checked, so this never reads the connection. It
    // stops at the first event that is not a move over the same window.
    while (XEventsQueued(display, QueuedAlready) > 0) {
        XPeekEvent(display, &next);
        if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window) {
            break;
        }
        XNextEvent(display, &event);
    }
    const XMotionEvent& m = event.xmotion;
    backend_.NoteEventTime(m.time);
    backend_.Clicks().Moved(m.x_root, m.y_root);
    if (selfMoving_) {
        // The grab offset is kept as the window moves. For example, the pointer at (600, 320) with
        // offset (50, 20) places the window at (550, 300).
        place_ = {m.x_root - selfMoveOffset_.X, m.y_root - selfMoveOffset_.Y};
        XMoveWindow(display, window_, place_.X, place_.Y);
        return;
    }
    form_.MouseMove(ShiftStateFromX(m.state), {m.x, m.y});
}

void XFormWindow::HandleKey(XEvent& event) {
    backend_.NoteEventTime(event.xkey.time);
    XKeyEvent& x = event.xkey;
    if (event.type == KeyRelease) {
        // Only a screen reader hears releases; the input method never sees them.
        TKeyEvent key;
        // A release takes the first-level keysym, whatever modifiers are held.
        key.Sym = XLookupKeysym(&x, 0);
        key.SymName = SymbolName(key.Sym);
        key.Code = x.keycode;
        key.Modifiers = x.state;
        key.Released = true;
        form_.KeyUp(key);
        return;
    }
    // The input method gives the key and its text. Sym then follows Shift, taking the second level
    // while Shift is held.
    TKeyEvent key = backend_.Input().Translate(event, textInput_);
    key.Sym = XLookupKeysym(&x, (x.state & ShiftMask) != 0 ? 1 : 0);
    key.SymName = SymbolName(key.Sym);
    key.Code = x.keycode;
    key.Modifiers = x.state;
    form_.KeyDown(key);
}

std::optional<TPoint> XFormWindow::ClientOriginOnScreen() {
    if (window_ == 0 || !viewable_) {
        return std::nullopt;
    }
    Display* display = backend_.Display();
    Window child = 0;
    int x = 0;
    int y = 0;
    // A round trip: the server's answer counts every move made so far.
    if (!XTranslateCoordinates(display, window_, DefaultRootWindow(display), 0, 0, &x, &y,
                               &child)) {
        return std::nullopt;
    }
    return TPoint{x, y};
}

void XFormWindow::HandleFocus(bool in) {
    // Repeated reports with no change are ignored, so the input method and the form hear each
    // change once.
    if (in == focused_) {
        return;
    }
    focused_ = in;
    if (textInput_) {
        if (in) {
            backend_.Input().Focus(window_);
        } else {
            backend_.Input().Unfocus(window_);
        }
    }
    form_.WindowFocusChanged(in);
}

void XFormWindow::HandleClientMessage(XEvent& event) {
    Display* display = backend_.Display();
    const XClientMessageEvent& m = event.xclient;
    // Only 32-bit WM_PROTOCOLS messages are read. WM_DELETE_WINDOW asks the form to close; the
    // window is not destroyed here.
    if (m.format != 32 || m.message_type != XInternAtom(display, "WM_PROTOCOLS", False)) {
        return;
    }
    if (static_cast<Atom>(m.data.l[0]) == XInternAtom(display, "WM_DELETE_WINDOW", False)) {
        form_.CloseRequested();
    }
}
