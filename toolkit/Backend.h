#pragma once

#include "toolkit/Canvas.h"
#include "toolkit/Types.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TForm;
class TWinControl;

// One native top-level window per form. Client coordinates are the form's; screen positions are
// of the outer frame. The window hands its events to the form: TForm::MousePress and the other
// mouse entry points, KeyDown, WindowFocusChanged, CloseRequested, ClientResized and Paint.
class NativeWindow {
  public:
    virtual ~NativeWindow() = default;

    // Frame added around the client area by the window manager: outer = client + extra.
    virtual TPoint FrameExtra() = 0;
    // Moves the outer frame's top-left corner.
    virtual void MoveTo(int left, int top) = 0;
    // Maps the window in the given state; normal and maximised also raise and activate it.
    // A pop-up form (TForm::Popup) maps at once, above everything, without taking the focus.
    virtual void Show(TWindowState state) = 0;
    // Raises and activates a window that is already shown.
    virtual void BringToFront() = 0;
    virtual void Hide() = 0;
    virtual void Invalidate(const TRect& rect) = 0;
    // Keys typed into the window go through the input method while on: an edit has the focus.
    virtual void SetTextInput(bool on) = 0;
    // A shown pop-up takes every mouse and key event of the display until it hides (a menu):
    // presses outside it still reach its form, at points outside its client area. False when
    // another client holds the pointer or keyboard.
    virtual bool GrabInput() = 0;
    // The window drag start: gives up the mouse and lets the window follow the pointer until
    // the left button is released.
    virtual void StartInteractiveMove() = 0;
    virtual void SetCursor(TCursor cursor) = 0;
    // The platform's own id of the window (an X window id), for the desktop services that ask
    // for it; 0 while the window does not exist or the platform has none.
    virtual unsigned long PlatformId() { return 0; }
    // Where the client area's top-left corner is on the screen, asked of the window system so
    // that a move just made counts; none while the window is not shown.
    virtual std::optional<TPoint> ClientOriginOnScreen() { return std::nullopt; }
};

// What the toolkit needs from the platform.
class Backend : public TextMetrics {
  public:
    virtual std::unique_ptr<NativeWindow> CreateNativeWindow(TForm& form) = 0;
    virtual TRect PrimaryScreen() = 0;
    virtual double ScreenDpi() = 0;
    virtual TPoint PointerPosition() = 0;

    // nullopt when the platform has no timer left.
    virtual std::optional<int> StartTimer(int intervalMs, std::function<void()> tick) = 0;
    virtual void StopTimer(int id) = 0;

    // Runs `ready` from the event loop whenever `fd` is readable (and writable, when
    // `alsoWritable`), until unwatched. Watching a descriptor again replaces its watch.
    virtual void WatchDescriptor(int fd, bool alsoWritable, std::function<void()> ready) = 0;
    virtual void UnwatchDescriptor(int fd) = 0;

    // The selections: our text offered to other programs, and theirs asked for. A request's
    // `done` runs once, later, from the event loop: with the cleaned text (one line, UTF-8, at
    // most a field's room), or nothing when the owner refused, stalled or none exists.
    virtual void OwnSelection(TSelection selection, const std::string& text) = 0;
    virtual void RequestSelectionText(TSelection selection,
                                      std::function<void(std::optional<std::string>)> done) = 0;
    // Whether any program offers the selection now (a menu enables Paste by it).
    virtual bool SelectionHasOwner(TSelection selection) = 0;

    // A modal message box with an error icon and one OK button. By default the toolkit's own
    // error box form, shown with its own message loop.
    virtual void ShowErrorBox(const std::string& caption, const std::string& text);
    // The pop-up hint; by default the toolkit's own hint window.
    virtual void ShowHint(const std::string& text, TPoint screenPosition, TColor background);
    virtual void HideHint();

    // Handles events until `terminated` says so. May be entered again from a handler (a modal
    // box or menu runs its own loop).
    virtual void RunMessageLoop(const std::function<bool()>& terminated) = 0;
};
