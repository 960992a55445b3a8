/*
 * Translates FLTK's current event into the toolkit's types and forwards a pushed widget's drags
 * and release to its form.
 */
#include "fltk/EventTranslation.h"

#include "toolkit/TForm.h"

#include <FL/Fl.H>

TShiftState CurrentShiftState() {
    const int state = Fl::event_state();
    TShiftState shift = 0;
    if (state & FL_SHIFT) {
        shift |= ssShift;
    }
    if (state & FL_ALT) {
        shift |= ssAlt;
    }
    if (state & FL_CTRL) {
        shift |= ssCtrl;
    }
    if (state & FL_BUTTON1) {
        shift |= ssLeft;
    }
    if (state & FL_BUTTON2) {
        shift |= ssMiddle;
    }
    if (state & FL_BUTTON3) {
        shift |= ssRight;
    }
    return shift;
}

TMouseButton CurrentButton() {
    switch (Fl::event_button()) {
    case FL_MIDDLE_MOUSE:
        return TMouseButton::mbMiddle;
    case FL_RIGHT_MOUSE:
        return TMouseButton::mbRight;
    // Any other value of Fl::event_button() is treated as the left button.
    default:
        return TMouseButton::mbLeft;
    }
}

TPoint CurrentWindowPoint() {
    return {Fl::event_x(), Fl::event_y()};
}

// Other events, the push itself among them, are not forwarded here.
void PassPushedMouseEvent(TForm& form, int event) {
    if (event == FL_DRAG) {
        form.MouseMove(CurrentShiftState(), CurrentWindowPoint());
    } else if (event == FL_RELEASE) {
        form.MouseRelease(CurrentButton(), CurrentShiftState(), CurrentWindowPoint());
    }
}
