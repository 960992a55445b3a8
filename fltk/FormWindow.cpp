#include "fltk/FormWindow.h"

#include "fltk/FltkVersion.h"

#include "desktop/screen/ScreenGeometry.h"
#include "desktop/screen/UpArrowCursor.h"
#include "desktop/windowmanager/FirstMap.h"
#include "desktop/windowmanager/WindowManagerPing.h"
#include "desktop/windowmanager/WindowManagerRequests.h"
#include "desktop/windowmanager/WindowMove.h"
#include "fltk/EventTranslation.h"
#include "fltk/FltkBackend.h"
#include "fltk/FltkCanvas.h"
#include "fltk/FormPlaceTracking.h"
#include "fltk/NativeEdit.h"
#include "fltk/NativeScrollBar.h"
#include "fltk/UnmappedWindow.h"
#include "toolkit/TApplication.h"
#include "toolkit/TEdit.h"
#include "toolkit/TForm.h"
#include "toolkit/TScrollBar.h"

#include <FL/Fl.H>
#include <FL/Fl_Tooltip.H>
#include <FL/x.H>

// FLTK's own, which its headers do not declare: the window it records as holding the keyboard
// focus.
extern Fl_Window* fl_xfocus;

FormWindow::FormWindow(FltkBackend& backend, TForm& form)
    : Fl_Double_Window(form.ClientWidth(), form.ClientHeight()), backend_(backend),
      form_(form), designSize_{form.ClientWidth(), form.ClientHeight()} {
    label(form.Caption.c_str(), Application->Title.c_str());
    xclass("tincturo");
    callback(CloseRequested, this);
    box(FL_NO_BOX);
    if (form.BorderStyle == TBorderStyle::bsNone) {
        border(0);
    }
    // Natives in tab order, though the form itself decides where Tab goes.
    begin();
    for (TControl* control : form.AllControls()) {
        if (auto* edit = dynamic_cast<TEdit*>(control)) {
            natives_[edit] = new NativeEdit(form, *edit, backend.Paste());
        } else if (auto* bar = dynamic_cast<TScrollBar*>(control)) {
            natives_[bar] = new NativeScrollBar(form, *bar);
        }
    }
    end();
    // Controls keep their place relative to the top-left corner whatever the window's size.
    resizable(nullptr);
    ApplySizeLimits(true);
}

void FormWindow::ApplySizeLimits(bool fixed) {
    // A window whose minimum equals its maximum cannot be maximised, so the limits are lifted
    // while maximised.
    size_range(designSize_.X, designSize_.Y, fixed ? designSize_.X : 0, fixed ? designSize_.Y : 0);
    // FLTK rewrites the window-manager hints with the size limits; ours go on top.
    if (border() && shown()) {
        LimitToMoveAndClose(fl_display, fl_xid(this), !fixed);
    }
}

TPoint FormWindow::FrameExtra() {
    if (!border()) {
        return {0, 0};
    }
    const FrameExtents frame = backend_.DecoratedFrame();
    return {frame.left + frame.right, frame.top + frame.bottom};
}

void FormWindow::MoveTo(int left, int top) {
    if (!border()) {
        position(left, top);
        return;
    }
    const FrameExtents frame = backend_.DecoratedFrame();
    position(left + frame.left, top + frame.top);
}

void FormWindow::Show(TWindowState state) {
    maximizedRequested_ = state == TWindowState::wsMaximized;
    if (maximizedRequested_) {
        ApplySizeLimits(false);
    }
    iconicRequested_ = state == TWindowState::wsMinimized;
    if (iconicRequested_ && shown()) {
        iconize();
    } else {
        show();
    }
    iconicRequested_ = false;
    ApplySizeLimits(!maximizedRequested_);
    if (state == TWindowState::wsMinimized) {
        return;
    }
    // The window manager takes state and activation requests only for windows it already
    // manages; activating also keeps its focus-stealing rules from stacking a new window below.
    wait_for_expose();
    if (maximizedRequested_) {
        RequestMaximized(fl_display, fl_xid(this), true);
    }
    ActivateWindow(fl_display, fl_xid(this), fl_event_time);
    form_.Activated();
}

void FormWindow::BringToFront() {
    show();
    if (shown()) {
        ActivateWindow(fl_display, fl_xid(this), fl_event_time);
    }
}

void FormWindow::Hide() {
    // Shown again, the window goes where FLTK believes it was.
    SettleFormPlaces();
    hide();
}

void FormWindow::Invalidate(const TRect& r) {
    damage(FL_DAMAGE_USER1, r.Left, r.Top, r.Width, r.Height);
}

void FormWindow::SyncNativeControl(TWinControl& control) {
    auto it = natives_.find(&control);
    if (it == natives_.end()) {
        return;
    }
    if (auto* edit = dynamic_cast<NativeEdit*>(it->second)) {
        edit->SyncFromControl();
    } else if (auto* bar = dynamic_cast<NativeScrollBar*>(it->second)) {
        bar->SyncFromControl();
    }
}

void FormWindow::FocusNativeControl(TWinControl& control, bool selectAll) {
    auto it = natives_.find(&control);
    if (it == natives_.end()) {
        return;
    }
    // The first focus at start, with none of our windows yet holding the keyboard focus: FLTK
    // would first ask the window manager whether it follows EWMH (two round trips), only to
    // choose how to raise a window already raised and asked to be active, and then record this
    // window as the focused one. It is recorded here first, which skips the question.
    if (fl_xfocus == nullptr) {
        fl_xfocus = this;
    }
    it->second->take_focus();
    if (auto* edit = dynamic_cast<NativeEdit*>(it->second); edit && selectAll) {
        edit->position(edit->size(), 0);
    }
}

unsigned long FormWindow::PlatformId() {
    return shown() ? fl_xid(this) : 0;
}

void FormWindow::StartInteractiveMove() {
    Fl::pushed(nullptr);
    if (shown() &&
        StartWindowManagerMove(fl_display, fl_xid(this), Fl::event_x_root(), Fl::event_y_root())) {
        return;
    }
    // No window manager move: follow the pointer ourselves until the left button goes up.
    SettleFormPlaces();
    selfMoving_ = true;
    selfMoveOffset_ = {Fl::event_x_root() - x(), Fl::event_y_root() - y()};
    Fl::pushed(this);
}

bool FormWindow::HandleSelfMove(int event) {
    if (!selfMoving_) {
        return false;
    }
    if (event == FL_DRAG) {
        position(Fl::event_x_root() - selfMoveOffset_.X, Fl::event_y_root() - selfMoveOffset_.Y);
        return true;
    }
    if (event == FL_RELEASE && Fl::event_button() == FL_LEFT_MOUSE) {
        selfMoving_ = false;
        return true;
    }
    return event == FL_DRAG || event == FL_RELEASE;
}

void FormWindow::SetCursor(TCursor cursor) {
    switch (cursor) {
    case TCursor::crUpArrow:
        // FLTK's cursors have no upward arrow, only resize edges.
        if (shown()) {
            ShowUpArrowCursor(fl_display, fl_xid(this));
        }
        break;
    case TCursor::crHandPoint:
        this->cursor(FL_CURSOR_HAND);
        break;
    case TCursor::crDefault:
        this->cursor(FL_CURSOR_DEFAULT);
        break;
    }
}

void FormWindow::show() {
    if (shown()) {
        Fl_Double_Window::show();
        return;
    }
    // What Fl_Window::show does before creating the window.
    labeltype(FL_NO_LABEL);
    Fl_Tooltip::exit(this);
    // The window manager reads the place, the title-bar functions and the maximised state when
    // it first takes the window on, so all are set before the window is mapped. FLTK lists
    // only WM_DELETE_WINDOW; ours replace them.
    const Window window = CreateUnmappedWindow(*this, iconicRequested_, backend_.ProgramIcons());
    AdvertiseWindowProtocols(fl_display, window);
    PrepareFirstMap(fl_display, window, x(), y(), border() != 0, maximizedRequested_);
    XMapWindow(fl_display, window);
    if (iconicRequested_) {
        return;
    }
    // As FLTK does after mapping a window it shows: visible, told so, and drawn.
    set_visible();
    const int event = Fl::e_number;
    handle(Fl::e_number = FL_SHOW);
    Fl::e_number = event;
    redraw();
}

void FormWindow::draw() {
    // Only natives asked to be redrawn (focus, caret, selection, typing): each repaints just the
    // part that changed, over the frame kept in the back buffer. Painting the form here first
    // would cover their faces, borders and text, which such a partial redraw does not restore.
    if ((damage() & ~FL_DAMAGE_CHILD) == 0) {
        draw_children();
        return;
    }
    {
        FltkCanvas canvas;
        form_.Paint(canvas, {0, 0, w(), h()});
    }
    draw_children();
}

void FormWindow::TakePlace(int left, int top) {
    x(left);
    y(top);
}

void FormWindow::resize(int x, int y, int w, int h) {
    Fl_Double_Window::resize(x, y, w, h);
    form_.ClientResized(w, h);
    if (w > designSize_.X || h > designSize_.Y) {
        grown_ = true;
    }
    // Back at the designed size after maximising: the frame is fixed again.
    if (grown_ && w == designSize_.X && h == designSize_.Y) {
        grown_ = false;
        maximizedRequested_ = false;
        ApplySizeLimits(true);
    }
}

int FormWindow::handle(int event) {
    if (HandleSelfMove(event)) {
        return 1;
    }
    const TPoint at = CurrentWindowPoint();
    switch (event) {
    case FL_PUSH: {
        TControl* target = form_.EventTarget(at);
        form_.MousePress(CurrentButton(),
                         CurrentShiftState() |
                             (Fl::event_clicks() % 2 != 0 ? TShiftState{ssDouble} : TShiftState{0}),
                         at);
        if (target->IsNative() && !selfMoving_) {
            Fl_Double_Window::handle(event);
        }
        return 1;
    }
    case FL_DRAG:
    case FL_MOVE:
        form_.MouseMove(CurrentShiftState(), at);
        Fl_Double_Window::handle(event);
        return 1;
    case FL_RELEASE:
        form_.MouseRelease(CurrentButton(), CurrentShiftState(), at);
        return 1;
    case FL_ENTER:
        Fl_Double_Window::handle(event);
        return 1;
    case FL_LEAVE:
        form_.MouseLeave();
        return Fl_Double_Window::handle(event);
    case FL_MOUSEWHEEL:
        Fl_Double_Window::handle(event);
        return 1;
    case FL_KEYBOARD:
        // Only Tab and Shift+Tab move the focus; FLTK's own navigation would also move it on
        // arrow keys that the focused control leaves unused.
        if (Fl::event_key() == FL_Tab) {
            form_.FocusNext((Fl::event_state() & FL_SHIFT) != 0);
            return 1;
        }
        return 0;
    case FL_SHORTCUT:
        // No control has a shortcut; FLTK's group would turn an unused key (Return among them)
        // into a focus move.
        return 0;
    case FL_SHOW: {
        // Restored from a minimised start: the first activation focuses the first tab stop.
        const int result = Fl_Double_Window::handle(event);
        if (visible() && shown()) {
            form_.Activated();
        }
        return result;
    }
    default:
        return Fl_Double_Window::handle(event);
    }
}

void FormWindow::CloseRequested(Fl_Widget*, void* self) {
    // FLTK also calls a window's callback for Escape; only the window manager's close counts.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
        return;
    }
    static_cast<FormWindow*>(self)->form_.CloseRequested();
}
