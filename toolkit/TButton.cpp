/*
 * Paints a push button in the classic frame, raised, or sunken while down, with its caption
 * centred and, on the default button, a bent return arrow at the right. A left press holds it
 * down, moves switch the sunken look as the pointer leaves or re-enters, and the left release
 * lifts it. The click itself comes through HandleClick, either from the dispatcher or from
 * HandleKey for Space, Return or Escape.
 */
#include "toolkit/TButton.h"

#include "toolkit/FrameDrawing.h"
#include "toolkit/TextLayout.h"

#include <algorithm>

namespace {

// The bent arrow of a default button, in a `width` x `height` box at (left, top): lit on its
// lower edges, dark on its upper ones, as if raised.
void PaintReturnArrow(Canvas& canvas, int left, int top, int width, int height) {
    // The arrow scales with the box's shorter side: d is the arm length, at least 3, and t the
    // half thickness of the shaft, at least 1; e.g. size 23 gives d 6 and t 2.
    const int size = std::min(width, height);
    const int d = std::max((size + 2) / 4, 3);
    const int t = std::max((size + 9) / 12, 1);
    // x0 is the head's tip, placed so the shape, 2d+2t+1 wide, is centred across the box; y0 is
    // the box's vertical middle.
    const int x0 = left + (width - 2 * d - 2 * t - 1) / 2;
    const int x1 = x0 + d;
    const int y0 = top + height / 2;
    const int end = x1 + d + 2 * t;
    const Rgb lit = FrameColor::Light3;
    // Traced from the tip, the lit lines are the head's lower flank, the head's back below the
    // shaft, the shaft's bottom, the upright's outer side and the head's back above the shaft.
    DrawLine(canvas, {x0, y0}, {x1, y0 + d}, lit);
    DrawLine(canvas, {x1, y0 + d}, {x1, y0 + t}, lit);
    DrawLine(canvas, {x1, y0 + t}, {end, y0 + t}, lit);
    DrawLine(canvas, {end, y0 + t}, {end, y0 - d}, lit);
    DrawLine(canvas, {x1, y0 - t}, {x1, y0 - d}, lit);
    // The head's upper flank is black.
    DrawLine(canvas, {x0, y0}, {x1, y0 - d}, FrameColor::Black);
    const Rgb dark = FrameColor::Dark3;
    // The shaft's top and the upright's inner side and top are dark.
    DrawLine(canvas, {x1 + 1, y0 - t}, {x1 + d, y0 - t}, dark);
    DrawLine(canvas, {x1 + d, y0 - t}, {x1 + d, y0 - d}, dark);
    DrawLine(canvas, {x1 + d, y0 - d}, {end, y0 - d}, dark);
}

bool IsPlainSpace(const TKeyEvent& key) {
    // Space clicks only without Shift, Ctrl or Alt; other bits of the shift state do not stop it.
    return key.Text == " " && (key.Shift & (ssShift | ssCtrl | ssAlt)) == 0;
}

} // namespace

TButton::TButton(std::string name) : TWinControl(std::move(name)) {
    TabStop = true;
    ParentColor = true;
}

void TButton::SetCaption(const std::string& caption) {
    if (caption == caption_) {
        return;
    }
    caption_ = caption;
    Invalidate();
}

void TButton::SetDown(bool down) {
    if (down == down_) {
        return;
    }
    down_ = down;
    Invalidate();
}

void TButton::Paint(Canvas& canvas, const TRect& r) {
    const Rgb face = ResolveColor(EffectiveColor());
    DrawBox(canvas, down_ ? TFrameBox::Down : TFrameBox::Up, r, face);
    const TFont& font = EffectiveFont();
    const int d = FrameInset(TFrameBox::Up);
    if (Default) {
        // The arrow takes the right end, inside the frame; the caption is centred in the rest.
        const int arrow = std::min(r.Height, r.Width / 3);
        PaintReturnArrow(canvas, r.Right() - arrow - d, r.Top, arrow, r.Height);
        // This caption box uses the full height, unlike the inset one of a plain button.
        DrawCentredText(canvas, {r.Left + d, r.Top, r.Width - arrow - 2 * d, r.Height}, caption_,
                        font);
    } else {
        DrawCentredText(canvas, {r.Left + d, r.Top + d, r.Width - 2 * d, r.Height - 2 * d},
                        caption_, font);
    }
    if (Focused()) {
        DrawFocus(canvas, TFrameBox::Up, r, face);
    }
}

void TButton::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TWinControl::HandleMouseDown(button, shift, x, y);
    if (button == TMouseButton::mbLeft) {
        // held_ marks that this button took the left press, so only moves during that press change
        // its look.
        held_ = true;
        SetDown(true);
    }
}

void TButton::HandleMouseMove(TShiftState shift, int x, int y) {
    TWinControl::HandleMouseMove(shift, x, y);
    if (held_) {
        // Local coordinates put the button's own rect at 0,0; it is sunken only while the pointer
        // is over it.
        SetDown(TRect{0, 0, Width(), Height()}.Contains({x, y}));
    }
}

void TButton::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft) {
        // Any left release lifts the button, inside it or not; whether it clicks is left to the
        // dispatcher.
        held_ = false;
        SetDown(false);
    }
    TWinControl::HandleMouseUp(button, shift, x, y);
}

bool TButton::HandleKey(const TKeyEvent& key) {
    // Return clicks only the default button and Escape only the cancel button; the result tells
    // the caller whether the key was used.
    const bool clicks = IsPlainSpace(key) || (Default && key.Key == TKey::kReturn) ||
                        (Cancel && key.Key == TKey::kEscape);
    if (clicks) {
        HandleClick();
    }
    return clicks;
}

void TButton::Enter(bool) {
    // Focus in, focus out and the window's focus change all repaint, because Paint draws the focus
    // mark only while Focused().
    Invalidate();
}

void TButton::Exit() {
    Invalidate();
}

void TButton::WindowFocusChanged(bool) {
    Invalidate();
}
