#pragma once

#include "toolkit/TForm.h"

#include <string>

class TLabel;
class TShape;

// The pop-up hint: one line of 11-pixel Tahoma in a one-pixel black frame, four pixels of
// background left and right of the text and two above and below. A pop-up form: shown where
// asked, above everything, without taking the focus; one window reused for every hint.
class THintWindow final : public TForm {
  public:
    explicit THintWindow(TApplication& application);

    TShape* Frame = nullptr;
    TLabel* Text = nullptr;

    // Shows the text with the window's top-left corner at a screen point.
    void ShowAt(const std::string& text, TPoint screenPosition, TColor background);

  protected:
    void LoadDefinition() override;
};
