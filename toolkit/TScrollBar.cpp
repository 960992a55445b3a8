/*
 * A horizontal scroll bar. Every user action, whether key, wheel, arrow, trough, thumb or
 * accessibility request, becomes a Scroll request, which SetPosition clamps and applies before
 * raising OnChange. Geometry comes from a ScrollBarLayout rebuilt from the current size, range and
 * position each time it is used. A mouse press records in held_ and heldBy_ what is held and by
 * which button. An arrow or trough hold steps once and then on the AutoRepeat timer until Release;
 * a thumb or middle-button hold follows the pointer through DragThumb.
 */
#include "toolkit/TScrollBar.h"

#include "toolkit/FrameDrawing.h"
#include "toolkit/ScrollBarLayout.h"
#include "toolkit/TApplication.h"
#include "toolkit/TForm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// Left and Up lower the position and Right and Down raise it; Page Up lowers it by LargeChange and
// Page Down raises it.
std::optional<TScrollRequest> KeyRequest(TKey key) {
    switch (key) {
    case TKey::kLeft:
    case TKey::kUp:
        return TScrollRequest::LineDown;
    case TKey::kRight:
    case TKey::kDown:
        return TScrollRequest::LineUp;
    case TKey::kPageUp:
        return TScrollRequest::PageDown;
    case TKey::kPageDown:
        return TScrollRequest::PageUp;
    case TKey::kHome:
        return TScrollRequest::ToStart;
    case TKey::kEnd:
        return TScrollRequest::ToEnd;
    default:
        return std::nullopt;
    }
}

// The arrow in a square button of side `side` at (left, top): a triangle as wide as a third of
// the button less its frame, filled and outlined.
void PaintArrow(Canvas& canvas, int left, int top, int side, bool pointsLeft) {
    // For side 16, w = 4: a triangle 4 wide and 8 tall, placed 5 pixels from the left and 3 from
    // the top. Tiny buttons still get a 1-pixel arrow.
    const int w = std::max((side - 4) / 3, 1);
    const int x = left + (side - w - 1) / 2;
    const int y = top + (side - 2 * w - 1) / 2;
    const std::array<TPoint, 3> corners =
        pointsLeft ? std::array<TPoint, 3>{TPoint{x, y + w}, {x + w, y + 2 * w}, {x + w, y}}
                   : std::array<TPoint, 3>{TPoint{x, y}, {x, y + 2 * w}, {x + w, y + w}};
    PaintPolygon(canvas, corners, FrameColor::Black);
}

} // namespace

TScrollBar::TScrollBar(std::string name) : TWinControl(std::move(name)) {
    TabStop = true;
}

void TScrollBar::SetPosition(int position) {
    // The upper limit leaves room for a page: Min 0, Max 100 and PageSize 10 allow 0..91. When the
    // page exceeds the range, Min stays the floor.
    const int clamped = std::clamp(position, Min, std::max(Min, Max - std::max(PageSize - 1, 0)));
    if (clamped == position_) {
        return;
    }
    position_ = clamped;
    Invalidate();
    if (TAccessObserver* observer = Accessibility::Observer()) {
        observer->ValueChanged(*this);
    }
    if (OnChange) {
        OnChange(this);
    }
}

std::optional<TAccessValue> TScrollBar::AccessValue() const {
    // Passed in the order Min, Max, SmallChange as the step, then the current position.
    return TAccessValue{static_cast<double>(Min), static_cast<double>(Max),
                        static_cast<double>(SmallChange), static_cast<double>(position_)};
}

bool TScrollBar::SetAccessValue(double value) {
    // NaN and infinities are refused before any clamping.
    if (!TakesUserInput() || !std::isfinite(value)) {
        return false;
    }
    // Clamped as a double first: a huge value must not overflow the conversion.
    const double clamped = std::clamp(value, static_cast<double>(Min), static_cast<double>(Max));
    const int position = static_cast<int>(std::lround(clamped));
    // As a thumb let go there: the same OnChange a user's drag ends with.
    Dispatch([&] { Scroll(TScrollRequest::ThumbDone, position); });
    return true;
}

void TScrollBar::Scroll(TScrollRequest request, int trackPosition) {
    switch (request) {
    case TScrollRequest::LineDown:
        // Every request goes through SetPosition, so a step past an end stops at the limit.
        return SetPosition(position_ - SmallChange);
    case TScrollRequest::LineUp:
        return SetPosition(position_ + SmallChange);
    case TScrollRequest::PageDown:
        return SetPosition(position_ - LargeChange);
    case TScrollRequest::PageUp:
        return SetPosition(position_ + LargeChange);
    case TScrollRequest::Track:
    case TScrollRequest::ThumbDone:
        return SetPosition(trackPosition);
    case TScrollRequest::ToStart:
        return SetPosition(Min);
    case TScrollRequest::ToEnd:
        return SetPosition(Max);
    case TScrollRequest::EndScroll:
        return;
    }
}

ScrollBarLayout TScrollBar::Layout() const {
    return {Width(), Height(), Min, Max, position_};
}

void TScrollBar::Paint(Canvas& canvas, const TRect& where) {
    const ScrollBarLayout layout = Layout();
    canvas.FillRect(where, FrameColor::Dark2);
    // Layout geometry is in the bar's own coordinates; here it is moved to where the bar is
    // painted.
    const TRect thumb = layout.Thumb().Offset(where.Left, where.Top);
    DrawBox(canvas, TFrameBox::Up, thumb, FrameColor::Background);
    const bool focused = Focused();
    if (focused) {
        DrawFocus(canvas, TFrameBox::Up, thumb, FrameColor::Dark2);
    }
    if (layout.HasArrows()) {
        const TRect left = layout.LeftArrow().Offset(where.Left, where.Top);
        const TRect right = layout.RightArrow().Offset(where.Left, where.Top);
        // A held arrow is drawn sunk; Release repaints it raised.
        DrawBox(canvas, held_ == Held::LeftArrow ? TFrameBox::Down : TFrameBox::Up, left,
                FrameColor::Background);
        DrawBox(canvas, held_ == Held::RightArrow ? TFrameBox::Down : TFrameBox::Up, right,
                FrameColor::Background);
        PaintArrow(canvas, left.Left, left.Top, left.Height, true);
        PaintArrow(canvas, right.Left, right.Top, right.Height, false);
    }
    if (focused) {
        DrawFocus(canvas, TFrameBox::Flat, where, FrameColor::Dark2);
    }
}

void TScrollBar::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TWinControl::HandleMouseDown(button, shift, x, y);
    // A second button pressed during a hold is ignored until the first one is released.
    if (held_ != Held::Nothing) {
        return;
    }
    const ScrollBarLayout layout = Layout();
    const ScrollBarLayout::Part part = layout.PartAt(x);
    const bool onArrow =
        part == ScrollBarLayout::Part::LeftArrow || part == ScrollBarLayout::Part::RightArrow;
    // A middle press while the thumb fills the whole track holds nothing.
    if (button == TMouseButton::mbMiddle && !onArrow) {
        // The middle button has no capture: it drags only while over the bar.
        if (!layout.ThumbFillsTrack()) {
            held_ = Held::Middle;
            heldBy_ = button;
            DragThumb(x, true);
        }
        return;
    }
    // The right button works as the left one does, and so does the middle one on the arrows.
    heldBy_ = button;
    // heldBy_ makes sure only the same button ends the hold.
    switch (part) {
    case ScrollBarLayout::Part::Thumb:
        held_ = Held::Thumb;
        DragThumb(x, true);
        return;
    case ScrollBarLayout::Part::LeftArrow:
        held_ = Held::LeftArrow;
        break;
    case ScrollBarLayout::Part::RightArrow:
        held_ = Held::RightArrow;
        break;
    case ScrollBarLayout::Part::TroughBefore:
        held_ = Held::TroughBefore;
        break;
    case ScrollBarLayout::Part::TroughAfter:
        held_ = Held::TroughAfter;
        break;
    }
    if (onArrow) {
        Invalidate();
    }
    if (TForm* form = Form()) {
        // The repeat goes through Dispatch, like the accessible value change. It starts only when
        // the bar sits in a form; otherwise only the first step below happens.
        repeat_.Start(form->Application().GetBackend(), [this] { Dispatch([this] { Step(); }); });
    }
    // The first step happens at the press itself.
    Step();
}

void TScrollBar::HandleMouseMove(TShiftState shift, int x, int y) {
    TWinControl::HandleMouseMove(shift, x, y);
    // Without capture, a middle-button release outside the bar is never seen, so the hold ends at
    // the first move made without the middle button.
    if (held_ == Held::Middle && (shift & ssMiddle) == 0) {
        held_ = Held::Nothing;
    }
    if (held_ == Held::Thumb || held_ == Held::Middle) {
        DragThumb(x, false);
    }
}

void TScrollBar::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Before the handlers: one that fails must not leave the repeat running.
    if (held_ != Held::Nothing && button == heldBy_) {
        Release();
    }
    TWinControl::HandleMouseUp(button, shift, x, y);
}

void TScrollBar::HandleReleasedElsewhere(TMouseButton button) {
    if (held_ != Held::Nothing && button == heldBy_) {
        Release();
    }
}

void TScrollBar::HandleHorizontalWheel(int steps) {
    if (!TakesUserInput()) {
        return;
    }
    // Each wheel step is one SmallChange: -3 gives three LineDown requests.
    for (int i = 0; i < std::abs(steps); ++i) {
        Scroll(steps < 0 ? TScrollRequest::LineDown : TScrollRequest::LineUp);
    }
}

void TScrollBar::Release() {
    repeat_.Stop();
    if (held_ == Held::LeftArrow || held_ == Held::RightArrow) {
        Invalidate();
    }
    held_ = Held::Nothing;
}

void TScrollBar::Step() {
    switch (held_) {
    case Held::LeftArrow:
        return Scroll(TScrollRequest::LineDown);
    case Held::RightArrow:
        return Scroll(TScrollRequest::LineUp);
    case Held::TroughBefore:
        // The trough moves by the layout's trough step, sent as a Track request, not by
        // LargeChange.
        return Scroll(TScrollRequest::Track, position_ - Layout().TroughStep(SmallChange));
    case Held::TroughAfter:
        return Scroll(TScrollRequest::Track, position_ + Layout().TroughStep(SmallChange));
    default:
        return;
    }
}

void TScrollBar::DragThumb(int x, bool press) {
    const ScrollBarLayout layout = Layout();
    if (layout.ThumbFillsTrack()) {
        return;
    }
    // All offsets are measured from the track's left end; room is how far the thumb's left edge
    // can travel.
    const int pointer = x - layout.TrackLeft();
    const int thumb = layout.ThumbWidth();
    const int room = layout.TrackWidth() - thumb;
    if (press) {
        grip_ = pointer - layout.ThumbOffset();
        // A press inside the thumb keeps the grip where the thumb was pressed.
        if (grip_ >= 0 && grip_ <= thumb) {
            return; // held where it is
        }
        // Beside the thumb, the grip goes to the thumb's near edge. A thumb 10 wide at offset 20,
        // pressed at 35, gives grip 15, clamped to 10, so the thumb's right edge jumps to the
        // pointer at offset 25.
        grip_ = std::clamp(grip_, 0, thumb);
    }
    for (;;) {
        int offset = pointer - grip_;
        // Held past an end, the grip moves so the thumb turns back as soon as the pointer does.
        if (offset < 0) {
            offset = 0;
            // For example, with the pointer at -5 the grip becomes 0, so the first move to the
            // right moves the thumb.
            grip_ = std::max(pointer, 0);
        } else if (offset > room) {
            offset = room;
            grip_ = std::min(pointer - offset, thumb);
        }
        const int target = layout.PositionAtOffset(offset);
        if (press && target == position_) {
            // A press beside the thumb always moves it: centred under the pointer.
            grip_ = thumb / 2;
            press = false;
            continue;
        }
        return Scroll(TScrollRequest::Track, target);
    }
}

bool TScrollBar::HandleKey(const TKeyEvent& key) {
    const std::optional<TScrollRequest> request = KeyRequest(key.Key);
    if (!request) {
        // Keys with no mapping are reported as unhandled.
        return false;
    }
    Scroll(*request);
    return true;
}

void TScrollBar::Enter(bool) {
    // Enter, Exit and window focus changes all repaint, because Paint draws the focus outline
    // according to Focused().
    Invalidate();
}

void TScrollBar::Exit() {
    Invalidate();
}

void TScrollBar::WindowFocusChanged(bool) {
    Invalidate();
}
