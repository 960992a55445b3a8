#pragma once

#include "toolkit/Accessibility.h"
#include "toolkit/Events.h"
#include "toolkit/Types.h"

#include <optional>
#include <string>

class Canvas;
class TextMetrics;
class TForm;
class TWinControl;

// Base of every visible control: geometry relative to the parent's client area, colours, font,
// cursor, hint and the mouse events.
class TControl : public TObject {
  public:
    explicit TControl(std::string name) : Name(std::move(name)) {}
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    std::string Name;
    TColor Color = clBtnFace;
    bool ParentColor = false;
    TFont Font;
    bool ParentFont = true;
    TCursor Cursor = TCursor::crDefault;
    std::string Hint;
    bool ShowHint = false;
    bool Visible = true;

    // What it means to a screen reader, beyond what its class says.
    TAccessInfo Access;

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width; }
    int Height() const { return bounds_.Height; }
    const TRect& Bounds() const { return bounds_; }
    void SetBounds(int left, int top, int width, int height);

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);
    TForm* Form() const;

    TColor EffectiveColor() const;
    const TFont& EffectiveFont() const;

    // Windowed controls lie above the drawn ones of the same parent.
    virtual bool IsWindowed() const { return false; }

    // The mouse as the form's dispatcher delivers it, in control coordinates. A control with
    // behaviour of its own (an edit, a scroll bar) overrides these and calls them on, so the
    // event slots still run.
    virtual void HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void HandleMouseMove(TShiftState shift, int x, int y);
    virtual void HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // The control gets OnClick (a left press and release inside it).
    virtual void HandleClick();
    // The right or middle button, pressed on this control, was released over another; no
    // handler slot runs. For a control the button holds.
    virtual void HandleReleasedElsewhere(TMouseButton) {}
    // Steps of a sideways wheel over the control (negative: to the left); most ignore them.
    virtual void HandleHorizontalWheel(int) {}

    TRect BoundsInForm() const;
    // The part of the control that shows: its bounds cut by every ancestor's client area.
    TRect VisibleRectInForm() const;
    TPoint FormToLocal(TPoint formPoint) const;

    virtual void Paint(Canvas& canvas, const TRect& where);
    // Controls that size themselves to their content do it here, once fonts can be measured.
    virtual void AdjustSize(TextMetrics&) {}
    void Invalidate();

    // Its meaning to a screen reader: role, name, description and states, each from Access when
    // set there, else from the class and the control's own texts.
    TAccessRole AccessRole() const;
    std::string AccessName() const;
    std::string AccessDescription() const;
    TAccessStates AccessStates() const;
    // Replaced, and the observer told, only when it differs.
    void SetAccessName(const std::string& name);
    void SetAccessDescription(const std::string& description);
    // Visible in every ancestor, not cut away entirely, in a mapped window.
    bool Showing() const;
    // Whether the mouse could reach it now: showing, and no other window is modal.
    bool TakesUserInput() const;
    // A slider's range and place; none for the others.
    virtual std::optional<TAccessValue> AccessValue() const { return std::nullopt; }
    // Moves it as a user's step would, with the same events; false when it has no value or
    // takes no input now.
    virtual bool SetAccessValue(double value) {
        (void)value;
        return false;
    }
    // The click a button or link takes from the mouse; false when it takes none now.
    bool AccessClick();

  protected:
    virtual TAccessRole NaturalRole() const { return TAccessRole::None; }
    // The caption it shows.
    virtual std::string NaturalName() const { return {}; }
    virtual TAccessStates NaturalStates() const { return 0; }

  private:
    TRect bounds_;
    TWinControl* parent_ = nullptr;
};
