#pragma once

#include "toolkit/Backend.h"

#include <map>

union _XEvent;
class XBackend;
class TForm;

// A form's X window: created unmapped with its place, hints and state set, so the window
// manager sees them when it first takes the window on; drawn through a back buffer of the
// window's size; and the one place where the window's X events become the form's.
class XFormWindow : public NativeWindow {
  public:
    XFormWindow(XBackend& backend, TForm& form);
    ~XFormWindow() override;
    XFormWindow(const XFormWindow&) = delete;
    XFormWindow& operator=(const XFormWindow&) = delete;

    TPoint FrameExtra() override;
    void MoveTo(int left, int top) override;
    void Show(TWindowState state) override;
    void BringToFront() override;
    void Hide() override;
    void Invalidate(const TRect& rect) override;
    void SetTextInput(bool on) override;
    bool GrabInput() override;
    void StartInteractiveMove() override;
    void SetCursor(TCursor cursor) override;
    unsigned long PlatformId() override { return window_; }
    std::optional<TPoint> ClientOriginOnScreen() override;

    void HandleEvent(_XEvent& event);
    // Draws what was invalidated into the back buffer and shows it.
    void PaintDamage();
    bool Damaged() const { return !damage_.IsEmpty(); }

  private:
    void Create(bool iconic);
    void SetSizeLimits(bool fixed);
    void Resized(int width, int height);
    void EnsureBuffer();
    void CopyToWindow(const TRect& area);
    void HandleButton(_XEvent& event, bool press);
    void HandleMotion(_XEvent& event);
    void HandleKey(_XEvent& event);
    void HandleFocus(bool in);
    void HandleClientMessage(_XEvent& event);
    void ReleaseGrab();
    unsigned long FontCursor(unsigned shape);

    XBackend& backend_;
    TForm& form_;
    unsigned long window_ = 0;
    unsigned long buffer_ = 0;
    TPoint bufferSize_;
    TPoint place_;
    TPoint designSize_;
    TPoint size_;
    TRect damage_;
    bool mapped_ = false;
    // Mapped as the server last said (MapNotify, UnmapNotify).
    bool viewable_ = false;
    bool maximizedRequested_ = false;
    bool grown_ = false;
    bool textInput_ = false;
    bool focused_ = false;
    bool grabbed_ = false;
    bool selfMoving_ = false;
    TPoint selfMoveOffset_;
    // The cursor font's shapes this window has shown, made once each.
    std::map<unsigned, unsigned long> cursors_;
};
