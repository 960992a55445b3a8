#pragma once

#include "toolkit/SystemColors.h"

#include <FL/Fl_Menu_Window.H>

#include <string>

// A small borderless pop-up with one line of text, for control hints.
class HintWindow : public Fl_Menu_Window {
  public:
    HintWindow();
    void ShowAt(const std::string& text, int screenX, int screenY, Rgb background);
    void draw() override;

  private:
    std::string text_;
    Rgb background_ = 0xFFFFE1;
};
