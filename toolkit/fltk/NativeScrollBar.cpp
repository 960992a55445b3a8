#include "toolkit/fltk/NativeScrollBar.h"

#include "toolkit/TApplication.h"
#include "toolkit/TForm.h"
#include "toolkit/TScrollBar.h"
#include "toolkit/fltk/EventTranslation.h"

#include <FL/Fl.H>

NativeScrollBar::NativeScrollBar(TForm& form, TScrollBar& bar)
    : Fl_Scrollbar(bar.BoundsInForm().Left, bar.BoundsInForm().Top, bar.Width(), bar.Height()),
      form_(form), bar_(bar) {
    type(FL_HORIZONTAL);
    linesize(bar.SmallChange);
    callback(Moved, this);
    when(FL_WHEN_CHANGED);
    SyncFromControl();
}

void NativeScrollBar::SyncFromControl() {
    // A one-position window over Min..Max: the thumb is as small as FLTK draws it and every
    // position, Max included, is reachable; a trough click steps by one like an arrow.
    value(bar_.Position(), 1, bar_.Min, bar_.Max - bar_.Min + 1);
}

void NativeScrollBar::Moved(Fl_Widget*, void* self) {
    auto* native = static_cast<NativeScrollBar*>(self);
    const int requested = native->value();
    Dispatch([&] { native->bar_.Scroll(TScrollRequest::Track, requested); });
    native->SyncFromControl();
}

int NativeScrollBar::handle(int event) {
    PassPushedMouseEvent(form_, event);
    switch (event) {
    case FL_PUSH:
        form_.FocusByMouse(bar_);
        break;
    case FL_FOCUS:
    case FL_UNFOCUS:
        // FLTK's scroll bar refuses the focus; ours is a tab stop that the arrow keys step.
        redraw();
        return 1;
    default:
        break;
    }
    return Fl_Scrollbar::handle(event);
}

void NativeScrollBar::draw() {
    Fl_Scrollbar::draw();
    if (Fl::focus() == this)
        draw_focus(FL_FLAT_BOX, x(), y(), w(), h());
}
