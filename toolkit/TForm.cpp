/*
 * Implements the top-level window. The form owns every control and timer it creates, makes its
 * native window lazily, and turns backend events into dispatcher calls, focus moves and
 * accessibility notices. The mouse and close entry points return early when InputBlocked is true,
 * and DeliverKey then hands keys to the modal form, so only the modal form reacts. ShowModal makes
 * this form the application's modal form, runs the backend message loop until the form hides or
 * the application terminates, and then restores the previous modal form. Every focus change goes
 * through MoveFocus, which keeps activeControl_, Exit and Enter, text input and the screen-reader
 * states in step.
 */
#include "toolkit/TForm.h"

#include "toolkit/TApplication.h"
#include "toolkit/TEdit.h"
#include "toolkit/TTimer.h"

#include <algorithm>
#include <cmath>

TForm::TForm(TApplication& application, std::string name)
    : TWinControl(std::move(name)), application_(application) {
    Visible = false;
    ParentFont = false;
}

TForm::~TForm() = default;

TTimer* TForm::CreateTimer() {
    // Timers go into controls_ as well, so they live as long as the form; AllControls keeps only
    // the entries that are TControl.
    auto timer = std::make_unique<TTimer>(application_.GetBackend());
    TTimer* raw = timer.get();
    controls_.push_back(std::move(timer));
    return raw;
}

void TForm::SetClientSize(int width, int height) {
    // The client size is the form's own bounds, and the origin is always reset to 0,0.
    SetBounds(0, 0, width, height);
}

namespace {

int ScaleValue(int value, int to, int from) {
    // The arithmetic is done in double and rounded to the nearest pixel, with halves going away
    // from zero: 7 scaled from 14 to 21 is 10.5, which becomes 11.
    return static_cast<int>(std::lround(static_cast<double>(value) * to / from));
}

} // namespace

void TForm::ScaleToDensity(double dpi) {
    // At 144 dpi, 14 * 1.5 gives 21, so every dimension is scaled by 21/14; at 96 dpi, to equals
    // from and the form is left untouched, and a non-positive result also leaves it unscaled.
    const int to = static_cast<int>(std::lround(DesignLineHeight * dpi / 96.0));
    const int from = DesignLineHeight;
    if (to == from || to <= 0) {
        return;
    }
    auto scaleFont = [&](TFont& font) { font.Height = ScaleValue(font.Height, to, from); };
    // Left, top, width and height are rounded separately, so a scaled right edge can be a pixel
    // away from the scaled left plus the scaled width; negative font heights keep their sign, and
    // -14 becomes -21.
    for (TControl* control : AllControls()) {
        const TRect& b = control->Bounds();
        control->SetBounds(ScaleValue(b.Left, to, from), ScaleValue(b.Top, to, from),
                           ScaleValue(b.Width, to, from), ScaleValue(b.Height, to, from));
        scaleFont(control->Font);
    }
    scaleFont(Font);
    SetClientSize(ScaleValue(ClientWidth(), to, from), ScaleValue(ClientHeight(), to, from));
}

std::vector<TControl*> TForm::AllControls() const {
    std::vector<TControl*> all;
    for (const auto& owned : controls_) {
        if (auto* control = dynamic_cast<TControl*>(owned.get())) {
            all.push_back(control);
        }
    }
    return all;
}

void TForm::CreateHandle() {
    // Only the first call creates the native window, so Show, MoveTo and callers outside the form
    // can all call it freely.
    if (!native_) {
        native_ = application_.GetBackend().CreateNativeWindow(*this);
    }
}

void TForm::AdjustSizesThatMayShow() {
    // A control leaves sizePending_ only once it has adjusted its size; controls still outside the
    // visible area wait for a later Show or ClientResized.
    std::erase_if(sizePending_, [this](TControl* control) {
        // Self-sizing grows right and down from the top-left corner, so a control may show
        // once that corner lies above and left of the far corner of its parent's visible part.
        const TRect area = control->Parent() != nullptr ? control->Parent()->VisibleRectInForm()
                                                        : VisibleRectInForm();
        const TRect at = control->BoundsInForm();
        // The control's own Visible flag is not checked here; with a visible area 200 wide, a
        // control at Left 200 waits and one at Left 199 adjusts.
        if (area.IsEmpty() || at.Left >= area.Right() || at.Top >= area.Bottom()) {
            return false;
        }
        control->AdjustSize(application_.GetBackend());
        return true;
    });
}

void TForm::Show() {
    AdjustSizesThatMayShow();
    CreateHandle();
    // A form that is already visible is only raised, so neither the centring nor the window-state
    // show happens again.
    if (Visible) {
        native_->BringToFront();
        return;
    }
    if (positionPending_) {
        const TRect screen = application_.GetBackend().PrimaryScreen();
        const TPoint frame = native_->FrameExtra();
        // The centring uses the outer size, client plus frame: an 800-pixel screen with a
        // 300-pixel client and a 10-pixel frame gives (800 - 310) / 2 = 245; a window wider than
        // the screen is clamped to 0 so its top-left corner stays on screen.
        const int left = (screen.Width - (ClientWidth() + frame.X)) / 2;
        const int top = (screen.Height - (ClientHeight() + frame.Y)) / 2;
        native_->MoveTo(screen.Left + std::max(left, 0), screen.Top + std::max(top, 0));
        positionPending_ = false;
    }
    Visible = true;
    native_->Show(windowState_);
}

void TForm::ShowModal() {
    TForm* const outer = application_.modalForm_;
    application_.modalForm_ = this;
    // The destructor runs on every exit from ShowModal, including an exception, so a nested modal
    // form hands modality back to the one it interrupted.
    struct Restore {
        TApplication& application;
        TForm* outer;
        ~Restore() { application.modalForm_ = outer; }
    } restore{application_, outer};
    Show();
    application_.GetBackend().RunMessageLoop(
        [this] { return !Visible || application_.Terminated(); });
    Hide();
}

void TForm::MoveTo(int left, int top) {
    CreateHandle();
    // Clearing the pending rule means a later first Show will not re-centre a window that was
    // placed explicitly.
    positionPending_ = false;
    native_->MoveTo(left, top);
}

bool TForm::InputBlocked() const {
    // With no modal form, or when this form is the modal one, input is not blocked.
    return application_.ModalForm() != nullptr && application_.ModalForm() != this;
}

void TForm::Hide() {
    if (!Visible) {
        return;
    }
    // Mouse capture is dropped before hiding, so a control that is being pressed does not keep the
    // capture on a hidden form.
    CancelMode();
    Visible = false;
    if (native_) {
        native_->Hide();
    }
}

void TForm::Close() {
    if (application_.MainForm() == this) {
        application_.Terminate();
    } else {
        Hide();
    }
}

TControl* TForm::EventTarget(TPoint at) {
    // The capture holder receives every event, even one outside its bounds, such as during a drag.
    return dispatcher_.Capture() != nullptr ? dispatcher_.Capture() : ControlAt(at);
}

void TForm::MousePress(TMouseButton button, TShiftState shift, TPoint at) {
    if (InputBlocked()) {
        return;
    }
    Dispatch([&] {
        application_.Hints().Cancel();
        // The focus moves before the press is delivered: an edit places its caret in a
        // focused field.
        if (dispatcher_.Capture() == nullptr) {
            // The focus moves only when nothing holds the capture and the control under the
            // pointer is a windowed tab stop that is not already active; false marks the move as
            // made by the mouse.
            if (auto* windowed = dynamic_cast<TWinControl*>(ControlAt(at));
                windowed && windowed->TabStop && windowed != activeControl_) {
                MoveFocus(windowed, false);
            }
        }
        dispatcher_.Press(button, shift, at);
    });
}

void TForm::MouseMove(TShiftState shift, TPoint at) {
    if (InputBlocked()) {
        return;
    }
    Dispatch([&] {
        TControl* target = dispatcher_.Move(shift, at);
        // The cursor is set only when the hover target changes; MouseLeave clears hoverControl_,
        // so the next move sets the cursor again.
        if (target != hoverControl_ && native_) {
            native_->SetCursor(target->Cursor);
        }
        hoverControl_ = target;
        // While a control holds the capture, the hints are told the pointer is over nothing.
        application_.Hints().PointerOver(dispatcher_.Capture() ? nullptr : target);
    });
}

void TForm::MouseRelease(TMouseButton button, TShiftState shift, TPoint at) {
    if (InputBlocked()) {
        return;
    }
    Dispatch([&] { dispatcher_.Release(button, shift, at); });
}

void TForm::MouseWheel(int steps, TPoint at) {
    if (InputBlocked()) {
        return;
    }
    Dispatch([&] {
        application_.Hints().Cancel();
        dispatcher_.Wheel(steps, at);
    });
}

void TForm::MouseLeave() {
    hoverControl_ = nullptr;
    application_.Hints().PointerOver(nullptr);
}

void TForm::CancelMode() {
    Dispatch([&] { dispatcher_.CancelCapture(); });
}

std::vector<TWinControl*> TForm::TabStops() const {
    std::vector<TWinControl*> stops;
    // The walk is depth-first in each container's TabOrdered order; a hidden child hides its whole
    // subtree, and a container that is not a tab stop still contributes its children.
    std::function<void(const TWinControl&)> walk = [&](const TWinControl& container) {
        for (TWinControl* child : container.TabOrdered()) {
            if (!child->Visible) {
                continue;
            }
            if (child->TabStop) {
                stops.push_back(child);
            }
            walk(*child);
        }
    };
    walk(*this);
    return stops;
}

void TForm::FocusNext(bool backwards) {
    const std::vector<TWinControl*> stops = TabStops();
    if (stops.empty() || !native_) {
        return;
    }
    auto it = std::find(stops.begin(), stops.end(), activeControl_);
    std::size_t index = 0;
    if (it == stops.end()) {
        // If the active control is not a tab stop, Tab goes to the first stop and Shift+Tab to the
        // last.
        index = backwards ? stops.size() - 1 : 0;
    } else if (backwards) {
        // Adding size - 1 instead of subtracting 1 keeps the unsigned index from going below zero:
        // with 3 stops, going backwards from index 0 gives (0 + 2) % 3 = 2.
        index = (static_cast<std::size_t>(it - stops.begin()) + stops.size() - 1) % stops.size();
    } else {
        index = (static_cast<std::size_t>(it - stops.begin()) + 1) % stops.size();
    }
    FocusByKeyboard(*stops[index]);
}

void TForm::Activated() {
    // Only the first activation focuses the first tab stop. Without a native window the flag stays
    // false, so a later activation tries again.
    if (activatedOnce_ || !native_) {
        return;
    }
    activatedOnce_ = true;
    const std::vector<TWinControl*> stops = TabStops();
    if (stops.empty()) {
        return;
    }
    FocusByKeyboard(*stops.front());
}

void TForm::FocusByKeyboard(TWinControl& control) {
    MoveFocus(&control, true);
}

void TForm::FocusByMouse(TWinControl& control) {
    // Clicking the active control does not make it exit and enter again.
    if (&control != activeControl_) {
        MoveFocus(&control, false);
    }
}

void TForm::MoveFocus(TWinControl* control, bool byKeyboard) {
    TWinControl* old = activeControl_;
    // The new control becomes active before the old one's Exit runs, so Exit already sees its
    // successor.
    activeControl_ = control;
    if (old != nullptr && old != control) {
        old->Exit();
    }
    // Told once the new control is the active one, so each state reads as announced.
    if (TAccessObserver* observer = Accessibility::Observer(); observer && windowFocused_) {
        if (old != nullptr && old != control) {
            observer->StateChanged(*old, asFocused, false);
        }
        if (control != nullptr && control != old) {
            observer->StateChanged(*control, asFocused, true);
        }
    }
    if (native_) {
        // Text input is on only when the new control is a TEdit; a null control turns it off.
        native_->SetTextInput(dynamic_cast<TEdit*>(control) != nullptr);
    }
    if (control != nullptr) {
        control->Enter(byKeyboard);
    }
}

void TForm::KeyDown(const TKeyEvent& key) {
    // A key the gate holds is not delivered here; the gate hands it on later through DeliverKey.
    if (TKeyGate* gate = application_.KeyGate; gate != nullptr && gate->Hold(*this, key)) {
        return;
    }
    DeliverKey(key);
}

void TForm::KeyUp(const TKeyEvent& key) {
    if (TKeyGate* gate = application_.KeyGate) {
        // The gate's answer is ignored, and key releases never reach any control.
        gate->Hold(*this, key);
    }
}

void TForm::DeliverKey(const TKeyEvent& key) {
    // While a form is modal the keys go to it, whichever window the window manager focused;
    // past the gate, which has seen the key already.
    if (InputBlocked()) {
        application_.ModalForm()->DeliverKey(key);
        return;
    }
    Dispatch([&] {
        application_.Hints().Cancel();
        // Tab with Ctrl or Alt goes to the active control like any other key; Shift+Tab moves the
        // focus backwards.
        if (key.Key == TKey::kTab && (key.Shift & (ssCtrl | ssAlt)) == 0) {
            FocusNext((key.Shift & ssShift) != 0);
            return;
        }
        // A hidden active control receives no keys.
        if (activeControl_ != nullptr && activeControl_->Visible) {
            activeControl_->HandleKey(key);
        }
    });
}

void TForm::WindowFocusChanged(bool focused) {
    // Repeated notices of the same focus state are dropped, so controls and observers never hear
    // them twice.
    if (focused == windowFocused_) {
        return;
    }
    windowFocused_ = focused;
    Dispatch([&] {
        if (activeControl_ != nullptr) {
            activeControl_->WindowFocusChanged(focused);
        }
    });
    // The application hears about the main window's activation after the active control has been
    // told.
    if (focused && application_.MainForm() == this && application_.OnMainWindowActivated) {
        application_.OnMainWindowActivated();
    }
    // The window first, then the control in it, as a screen reader follows the focus.
    if (TAccessObserver* observer = Accessibility::Observer()) {
        if (focused) {
            observer->WindowActivated(*this, true);
            observer->StateChanged(*this, asActive, true);
            if (activeControl_ != nullptr) {
                observer->StateChanged(*activeControl_, asFocused, true);
            }
        } else {
            if (activeControl_ != nullptr) {
                observer->StateChanged(*activeControl_, asFocused, false);
            }
            observer->StateChanged(*this, asActive, false);
            observer->WindowActivated(*this, false);
        }
    }
}

void TForm::WindowMappedChanged(bool mapped) {
    // A repeated notice is dropped; a change reports both the form's Visible flag and the combined
    // mapped state.
    if (mapped == windowMapped_) {
        return;
    }
    windowMapped_ = mapped;
    if (TAccessObserver* observer = Accessibility::Observer()) {
        observer->StateChanged(*this, asVisible, Visible);
        observer->StateChanged(*this, asShowing, WindowMapped());
    }
}

TAccessStates TForm::NaturalStates() const {
    TAccessStates states = 0;
    if (windowFocused_) {
        states |= asActive;
    }
    // The form counts as iconified only when it is visible, unmapped, and its state is minimised.
    if (Visible && !windowMapped_ && windowState_ == TWindowState::wsMinimized) {
        states |= asIconified;
    }
    return states;
}

void TForm::CloseRequested() {
    // A close request is ignored while another form is modal.
    if (InputBlocked()) {
        return;
    }
    Dispatch([&] { Close(); });
}

void TForm::ClientResized(int width, int height) {
    // A real resize can expose controls that are waiting to size themselves, so they get their
    // chance now.
    if (width == ClientWidth() && height == ClientHeight()) {
        return;
    }
    SetClientSize(width, height);
    AdjustSizesThatMayShow();
}

void TForm::StartWindowDrag() {
    // The capture is forgotten first, so events around the drag are not routed to the control that
    // held it.
    dispatcher_.ForgetCapture();
    if (native_) {
        native_->StartInteractiveMove();
    }
}

void TForm::InvalidateRect(const TRect& rect) {
    // Nothing is invalidated before the native window exists, or for an empty rectangle.
    if (native_ && !rect.IsEmpty()) {
        native_->Invalidate(rect);
    }
}

void TForm::Paint(Canvas& canvas, const TRect& dirty) {
    // The dirty area is limited to the form and filled with its colour before any child paints
    // over it.
    const TRect area = dirty.Intersect(BoundsInForm());
    canvas.SetClip(area);
    canvas.FillRect(area, ResolveColor(EffectiveColor()));
    PaintTree(canvas, *this, area);
}

void TForm::PaintTree(Canvas& canvas, TWinControl& container, const TRect& dirty) {
    // Children paint after their container, so they appear on top; each child's clip is its
    // visible part within the form intersected with the dirty area, and that clip is passed down
    // so descendants cannot paint outside it.
    for (TControl* child : container.PaintOrder()) {
        if (!child->Visible) {
            continue;
        }
        const TRect clip = child->VisibleRectInForm().Intersect(dirty);
        if (clip.IsEmpty()) {
            continue;
        }
        canvas.SetClip(clip);
        // The control is given its bounds in form coordinates, matching the canvas and the clip.
        child->Paint(canvas, child->BoundsInForm());
        if (auto* inner = dynamic_cast<TWinControl*>(child)) {
            PaintTree(canvas, *inner, clip);
        }
    }
}
