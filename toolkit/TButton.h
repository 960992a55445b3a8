#pragma once

#include "toolkit/TWinControl.h"

#include <string>

// A push button in the classic grey look: a raised box, sunken while the left button holds it
// with the pointer inside, a dotted mark while focused. A left press and release inside it, or
// Space while it has the focus, clicks it. A default button also answers Return and shows the
// return arrow beside its caption; a cancel button also answers Escape.
class TButton : public TWinControl {
  public:
    explicit TButton(std::string name);

    bool Default = false;
    bool Cancel = false;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // Drawn sunken: held by the mouse with the pointer inside.
    bool Down() const { return down_; }

    void Paint(Canvas& canvas, const TRect& where) override;
    void HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void HandleMouseMove(TShiftState shift, int x, int y) override;
    void HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool HandleKey(const TKeyEvent& key) override;
    void Enter(bool byKeyboard) override;
    void Exit() override;
    void WindowFocusChanged(bool focused) override;

  private:
    void SetDown(bool down);

    std::string caption_;
    bool held_ = false;
    bool down_ = false;
};
