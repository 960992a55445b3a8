#pragma once

#include "toolkit/Backend.h"
#include "toolkit/MouseDispatcher.h"
#include "toolkit/TWinControl.h"

#include <memory>
#include <vector>

class TApplication;
class TTimer;

// A top-level window: owns its controls, routes the mouse to them, keeps the keyboard focus and
// follows the show, hide and close rules.
class TForm : public TWinControl {
  public:
    TForm(TApplication& application, std::string name);
    ~TForm() override;

    std::string Caption;
    TBorderStyle BorderStyle = TBorderStyle::bsSingle;
    // A pop-up (a menu, a hint): no frame, no task-bar entry, never activated; shown where
    // MoveTo puts it, above every other window.
    bool Popup = false;
    // Line height of "0" in the form's font at 96 pixels per inch; density scaling keeps
    // proportions to it.
    int DesignLineHeight = 14;

    TApplication& Application() const { return application_; }

    // Creates a control owned by the form, parented to `parent` (the form when null).
    template <class T> T* Create(std::string name, TWinControl* parent) {
        auto owned = std::make_unique<T>(std::move(name));
        T* control = owned.get();
        control->SetParent(parent != nullptr ? parent : this);
        controls_.push_back(std::move(owned));
        return control;
    }
    TTimer* CreateTimer();

    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    void SetClientSize(int width, int height);
    // Scales positions, sizes, fonts and the client size from DesignLineHeight to the line height
    // at `dpi`, each rounded to the nearest pixel. Exactly nothing changes at 96.
    void ScaleToDensity(double dpi);

    void SetWindowState(TWindowState state) { windowState_ = state; }

    // Places the window centred on the primary screen while that rule is pending (first
    // showing only), makes it visible, raises and activates it.
    void Show();
    // Shows the form and handles events until it hides (or the application ends); meanwhile
    // every other form ignores the mouse and the window manager's close, and hands the keys
    // typed into it on to this one. Hides it before returning.
    void ShowModal();
    // Places the window's outer top-left corner on the screen; the centring rule is dropped.
    void MoveTo(int left, int top);
    void Hide();
    // The main form terminates the application (without hiding first); any other form hides.
    void Close();

    // Backend entry points. Each runs its handlers through the application's error box.
    void MousePress(TMouseButton button, TShiftState shift, TPoint at);
    void MouseMove(TShiftState shift, TPoint at);
    void MouseRelease(TMouseButton button, TShiftState shift, TPoint at);
    // A sideways wheel turned over the form (negative steps: to the left).
    void MouseWheel(int steps, TPoint at);
    void MouseLeave();
    // A key pressed while the window has the keyboard focus: Tab and Shift+Tab move the focus,
    // anything else goes to the active control.
    void KeyDown(const TKeyEvent& key);
    // A key released: only a screen reader that hears every key is told.
    void KeyUp(const TKeyEvent& key);
    // Handles a key as KeyDown does, past the application's key gate: the gate's way to hand on
    // a key it held.
    void DeliverKey(const TKeyEvent& key);
    // The window gained or lost the keyboard focus.
    void WindowFocusChanged(bool focused);
    bool HasWindowFocus() const { return windowFocused_; }
    // The window was mapped (shown, not minimised) or unmapped by the window system.
    void WindowMappedChanged(bool mapped);
    bool WindowMapped() const { return Visible && windowMapped_; }
    // Another form is modal: input to this one is ignored.
    bool InputBlocked() const;
    // The control a backend event at `at` goes to: the capture holder, else the one under it.
    TControl* EventTarget(TPoint at);
    void CancelMode();
    void FocusNext(bool backwards);
    // A press on a tab stop focuses it (without AutoSelect).
    void FocusByMouse(TWinControl& control);
    void Activated();
    void CloseRequested();
    // The window manager resized the client area (maximise, restore).
    void ClientResized(int width, int height);
    void Paint(Canvas& canvas, const TRect& dirty);

    // The window drag start: the dispatcher forgets its capture and the backend lets the window
    // follow the pointer until the left button is released.
    void StartWindowDrag();

    void InvalidateRect(const TRect& rect);
    TControl* CaptureControl() const { return dispatcher_.Capture(); }
    TWinControl* ActiveControl() const { return activeControl_; }
    NativeWindow* Native() const { return native_.get(); }
    void CreateHandle();
    // Every control, in creation order.
    std::vector<TControl*> AllControls() const;

  protected:
    // Builds the controls from the window's definition; called once, after the global reference
    // to the window is set.
    virtual void LoadDefinition() = 0;
    friend class TApplication;

  private:
    // Controls that size themselves to their content do it the first time they can show: a
    // control cut off by the client area, or on a form not yet shown, measures nothing.
    void AdjustSizesThatMayShow();
    void PaintTree(Canvas& canvas, TWinControl& container, const TRect& dirty);
    std::vector<TWinControl*> TabStops() const;
    void FocusByKeyboard(TWinControl& control);
    void MoveFocus(TWinControl* control, bool byKeyboard);

    TApplication& application_;
    std::vector<std::unique_ptr<TObject>> controls_;
    std::vector<TControl*> sizePending_;
    MouseDispatcher dispatcher_{*this};
    std::unique_ptr<NativeWindow> native_;
    TWindowState windowState_ = TWindowState::wsNormal;
    bool positionPending_ = true;
    bool activatedOnce_ = false;
    TWinControl* activeControl_ = nullptr;
    TControl* hoverControl_ = nullptr;
    bool windowFocused_ = false;
    bool windowMapped_ = false;

  protected:
    TAccessRole NaturalRole() const override {
        return Popup ? TAccessRole::None : TAccessRole::Frame;
    }
    std::string NaturalName() const override { return Caption; }
    TAccessStates NaturalStates() const override;
};
