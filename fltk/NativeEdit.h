#pragma once

#include <FL/Fl_Input.H>

class FieldPaste;
class TEdit;
class TForm;

// FLTK's input field as a TEdit: reports typing back to the control, passes drags and releases
// it receives while pushed to the form's mouse rules, and offers the usual right-click menu.
class NativeEdit : public Fl_Input {
  public:
    NativeEdit(TForm& form, TEdit& edit, FieldPaste& paste);

    int handle(int event) override;
    void SyncFromControl();

  private:
    static void Changed(Fl_Widget* widget, void* self);
    void ShowContextMenu();
    // Pastes the clipboard, or the primary selection, through our own receiver.
    void Paste(bool clipboard);

    TForm& form_;
    TEdit& edit_;
    FieldPaste& paste_;
};
