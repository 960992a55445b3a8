#pragma once

#include "toolkit/Events.h"
#include "toolkit/Types.h"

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

    TRect BoundsInForm() const;
    // The part of the control that shows: its bounds cut by every ancestor's client area.
    TRect VisibleRectInForm() const;
    TPoint FormToLocal(TPoint formPoint) const;

    virtual void Paint(Canvas& canvas, const TRect& where);
    // Controls that size themselves to their content do it here, once fonts can be measured.
    virtual void AdjustSize(TextMetrics&) {}
    void Invalidate();

  private:
    TRect bounds_;
    TWinControl* parent_ = nullptr;
};
