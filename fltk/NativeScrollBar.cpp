#include "fltk/NativeScrollBar.h"

#include "fltk/EventTranslation.h"
#include "toolkit/TApplication.h"
#include "toolkit/TForm.h"
#include "toolkit/TScrollBar.h"

#include <FL/Fl.H>

#include <optional>

namespace {

// The platform's scroll-bar keys, each the same request as the mouse's.
std::optional<TScrollRequest> KeyRequest(int key) {
    switch (key) {
    case FL_Left:
    case FL_Up:
        return TScrollRequest::LineDown;
    case FL_Right:
    case FL_Down:
        return TScrollRequest::LineUp;
    case FL_Page_Up:
        return TScrollRequest::PageDown;
    case FL_Page_Down:
        return TScrollRequest::PageUp;
    case FL_Home:
        return TScrollRequest::ToStart;
    case FL_End:
        return TScrollRequest::ToEnd;
    default:
        return std::nullopt;
    }
}

} // namespace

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
        // A press on the arrows, the trough or the thumb makes this the focused tab stop.
        form_.FocusByMouse(bar_);
        if (Fl::focus() != this) {
            take_focus();
        }
        break;
    case FL_KEYBOARD: {
        // Anything else (Tab above all) goes on to the form.
        const std::optional<TScrollRequest> request = KeyRequest(Fl::event_key());
        if (!request) {
            return 0;
        }
        Dispatch([&] { bar_.Scroll(*request); });
        SyncFromControl();
        return 1;
    }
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
    if (Fl::focus() == this) {
        draw_focus(FL_FLAT_BOX, x(), y(), w(), h());
    }
}
