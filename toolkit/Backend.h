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
// of the outer frame.
class NativeWindow {
  public:
    virtual ~NativeWindow() = default;

    // Frame added around the client area by the window manager: outer = client + extra.
    virtual TPoint FrameExtra() = 0;
    // Moves the outer frame's top-left corner.
    virtual void MoveTo(int left, int top) = 0;
    // Maps the window in the given state; normal and maximised also raise and activate it.
    virtual void Show(TWindowState state) = 0;
    // Raises and activates a window that is already shown.
    virtual void BringToFront() = 0;
    virtual void Hide() = 0;
    virtual void Invalidate(const TRect& rect) = 0;
    // A text, position or look of a backend-operated control changed from code.
    virtual void SyncNativeControl(TWinControl& control) = 0;
    virtual void FocusNativeControl(TWinControl& control, bool selectAll) = 0;
    // The window drag start: gives up the mouse and lets the window follow the pointer until
    // the left button is released.
    virtual void StartInteractiveMove() = 0;
    virtual void SetCursor(TCursor cursor) = 0;
    // The platform's own id of the window (an X window id), for the desktop services that ask
    // for it; 0 while the window does not exist or the platform has none.
    virtual unsigned long PlatformId() { return 0; }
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

    // A modal message box with an error icon and one OK button.
    virtual void ShowErrorBox(const std::string& caption, const std::string& text) = 0;
    virtual void ShowHint(const std::string& text, TPoint screenPosition, TColor background) = 0;
    virtual void HideHint() = 0;

    // Handles events until `terminated` says so.
    virtual void RunMessageLoop(const std::function<bool()>& terminated) = 0;
};
