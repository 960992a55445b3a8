#pragma once

#include <FL/Fl_Scrollbar.H>

class TForm;
class TScrollBar;

// FLTK's scroll bar as a TScrollBar: every position the user reaches becomes a position request
// on the control; positions set from code only move the thumb.
class NativeScrollBar : public Fl_Scrollbar {
  public:
    NativeScrollBar(TForm& form, TScrollBar& bar);

    int handle(int event) override;
    void draw() override;
    void SyncFromControl();

  private:
    static void Moved(Fl_Widget* widget, void* self);

    TForm& form_;
    TScrollBar& bar_;
};
