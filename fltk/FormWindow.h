#pragma once

#include "toolkit/Backend.h"

#include <FL/Fl_Double_Window.H>

#include <map>

class FltkBackend;
class TForm;
class Fl_Widget;

// A form's native window: paints the form through FltkCanvas, hosts FLTK's edits and scroll bars
// for its TEdit and TScrollBar controls, and hands every mouse and key event to the form's rules.
class FormWindow : public Fl_Double_Window, public NativeWindow {
  public:
    FormWindow(FltkBackend& backend, TForm& form);

    // NativeWindow
    TPoint FrameExtra() override;
    void MoveTo(int left, int top) override;
    void Show(TWindowState state) override;
    void BringToFront() override;
    void Hide() override;
    void Invalidate(const TRect& rect) override;
    void SyncNativeControl(TWinControl& control) override;
    void FocusNativeControl(TWinControl& control, bool selectAll) override;
    void StartInteractiveMove() override;
    void SetCursor(TCursor cursor) override;
    unsigned long PlatformId() override;

    // Fl_Double_Window
    void show() override;
    void draw() override;
    int handle(int event) override;
    void resize(int x, int y, int w, int h) override;

    // The place the server reports for the window, taken as FLTK takes a window manager's move:
    // nothing goes back to the server.
    void TakePlace(int left, int top);

  private:
    static void CloseRequested(Fl_Widget* widget, void* self);
    void ApplySizeLimits(bool fixed);
    bool HandleSelfMove(int event);

    FltkBackend& backend_;
    TForm& form_;
    std::map<TWinControl*, Fl_Widget*> natives_;
    TPoint designSize_;
    bool maximizedRequested_ = false;
    bool iconicRequested_ = false;
    bool grown_ = false;
    bool selfMoving_ = false;
    TPoint selfMoveOffset_;
};
