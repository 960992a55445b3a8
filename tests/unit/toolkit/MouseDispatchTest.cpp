/*
 * Tests how the sample form routes mouse presses, moves and releases. Each step list is played
 * into the form, and the lines its handlers write to Log are compared with the expected list. In
 * these cases a left press captures the pressed control: moves and releases go to it until the
 * left release. A click fires only when that release lands back on the control and the press was
 * not a double click's second. Right and middle presses capture nothing. The hit-testing cases
 * check which control a form point lands on, given drawing order, client areas and visibility.
 */
#include "tests/unit/toolkit/SampleForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class StepKind { Press, Move, Release };

struct MouseStep {
    StepKind kind;
    TMouseButton button;
    TShiftState shift;
    TPoint at;
};

// Shift defaults to 0, so a plain press logs no "+" flags.
MouseStep Press(TMouseButton button, TPoint at, TShiftState shift = 0) {
    return {StepKind::Press, button, shift, at};
}
// The button is filler: Play never passes a button for a move.
MouseStep Move(TPoint at, TShiftState shift) {
    return {StepKind::Move, TMouseButton::mbLeft, shift, at};
}
MouseStep Release(TMouseButton button, TPoint at, TShiftState shift) {
    return {StepKind::Release, button, shift, at};
}

// Sends the steps to the form in order, each with its own shift state and form point.
void Play(TForm& form, const std::vector<MouseStep>& steps) {
    for (const MouseStep& step : steps) {
        switch (step.kind) {
        case StepKind::Press:
            form.MousePress(step.button, step.shift, step.at);
            break;
        case StepKind::Move:
            form.MouseMove(step.shift, step.at);
            break;
        case StepKind::Release:
            form.MouseRelease(step.button, step.shift, step.at);
            break;
        }
    }
}

constexpr auto kLeft = TMouseButton::mbLeft;
constexpr auto kRight = TMouseButton::mbRight;
constexpr auto kMiddle = TMouseButton::mbMiddle;

// Form points; Inner's client origin is (18, 18), Swatch's (180, 8).
constexpr TPoint kInInner{30, 30};        // Inner 12,12
constexpr TPoint kInInnerToo{40, 35};     // Inner 22,17
// Each control point is the form point minus that control's client origin: 185 - 18 = 167 and 40 -
// 18 = 22 for Inner.
constexpr TPoint kOverSwatch{185, 40};    // Swatch 5,32; Inner 167,22
constexpr TPoint kOverBareForm{250, 200}; // no control; Inner 232,182

// A named step list and the exact log lines the sequence must produce.
struct Sequence {
    const char* name;
    std::vector<MouseStep> steps;
    std::vector<std::string> log;
};

// Built on each call because the steps and logs are vectors. Log lines read "Name.kind button x,y
// +flags" in the control's own coordinates. For example, releasing the left button at form 40,35
// with ssLeft on Inner gives "Inner.up L 22,17 +L".
std::vector<Sequence> Sequences() {
    return {
        {"left press and release inside: click before up",
         {Press(kLeft, kInInner), Release(kLeft, kInInnerToo, ssLeft)},
         {"Inner.down L 12,12", "Inner.click", "Inner.up L 22,17 +L"}},
        {"left drag out and release over the bare form: moves and up to the pressed control",
         {Press(kLeft, kInInner), Move(kOverBareForm, ssLeft),
          Release(kLeft, kOverBareForm, ssLeft)},
         {"Inner.down L 12,12", "Inner.move 232,182 +L", "Inner.up L 232,182 +L"}},
        {"left release over another control still goes to the pressed one, without click",
         {Press(kLeft, kInInner), Release(kLeft, kOverSwatch, ssLeft)},
         {"Inner.down L 12,12", "Inner.up L 167,22 +L"}},
        {"left drag out and back in: click",
         {Press(kLeft, kInInner), Move(kOverBareForm, ssLeft), Move(kInInnerToo, ssLeft),
          Release(kLeft, kInInnerToo, ssLeft)},
         {"Inner.down L 12,12", "Inner.move 232,182 +L", "Inner.move 22,17 +L", "Inner.click",
          "Inner.up L 22,17 +L"}},
        {"right press and release inside: no click",
         {Press(kRight, kInInner), Release(kRight, kInInner, ssRight)},
         {"Inner.down R 12,12", "Inner.up R 12,12 +R"}},
        {"right release elsewhere goes to the control under the pointer",
         {Press(kRight, kInInner), Release(kRight, kOverSwatch, ssRight)},
         {"Inner.down R 12,12", "Swatch.up R 5,32 +R"}},
        {"middle press captures nothing: moves and release go where the pointer is",
         {Press(kMiddle, kInInner), Move(kOverSwatch, ssMiddle),
          Release(kMiddle, kOverSwatch, ssMiddle)},
         {"Inner.down M 12,12", "Swatch.move 5,32 +M", "Swatch.up M 5,32 +M"}},
        {"middle release over the bare form goes to the form",
         {Press(kMiddle, kOverSwatch), Release(kMiddle, kOverBareForm, ssMiddle)},
         {"Swatch.down M 5,32", "SampleForm.up M 250,200 +M"}},
        {"a double click's second press: down and up but no click",
         {Press(kLeft, kInInner), Release(kLeft, kInInner, ssLeft),
          Press(kLeft, kInInner, ssDouble), Release(kLeft, kInInner, ssLeft)},
         {"Inner.down L 12,12", "Inner.click", "Inner.up L 12,12 +L", "Inner.down L 12,12 +D",
          "Inner.up L 12,12 +L"}},
        {"right press and release while the left button holds the capture",
         {Press(kLeft, kInInner), Press(kRight, kOverSwatch, ssLeft),
          Release(kRight, kOverSwatch, ssLeft | ssRight), Release(kLeft, kInInner, ssLeft)},
         {"Inner.down L 12,12", "Inner.down R 167,22 +L", "Inner.up R 167,22 +LR", "Inner.click",
          "Inner.up L 12,12 +L"}},
        {"moves carry the shift state, captured or not",
         {Move(kOverSwatch, ssShift | ssCtrl), Move(kInInner, ssAlt),
          Press(kLeft, kInInner, ssShift), Move(kOverSwatch, ssShift | ssLeft),
          Release(kLeft, kOverSwatch, ssShift | ssLeft)},
         {"Swatch.move 5,32 +SC", "Inner.move 12,12 +A", "Inner.down L 12,12 +S",
          "Inner.move 167,22 +SL", "Inner.up L 167,22 +SL"}},
        {"left release with nothing captured goes to the control under the pointer, no click",
         {Release(kLeft, kOverSwatch, ssLeft)},
         {"Swatch.up L 5,32 +L"}},
    };
}

TEST(MouseDispatcher, EventSequencesReachTheRightHandlersInOrder) {
    for (const Sequence& sequence : Sequences()) {
        SCOPED_TRACE(sequence.name);
        SampleApp s;
        Play(*s.form, sequence.steps);
        EXPECT_EQ(s.form->Log, sequence.log);
        // Every sequence ends with nothing captured, including those whose last release is not the
        // left one.
        EXPECT_EQ(s.form->CaptureControl(), nullptr);
    }
}

TEST(MouseDispatcher, LeftPressCapturesUntilTheLeftRelease) {
    SampleApp s;
    s.form->MousePress(kLeft, 0, kInInner);
    EXPECT_EQ(s.form->CaptureControl(), s.form->Inner);
    // While captured, EventTarget ignores the point and names the captured control.
    EXPECT_EQ(s.form->EventTarget(kOverSwatch), s.form->Inner);
    // A right release leaves the left capture in place.
    s.form->MouseRelease(kRight, ssLeft, kOverSwatch);
    EXPECT_EQ(s.form->CaptureControl(), s.form->Inner);
    s.form->MouseRelease(kLeft, ssLeft, kOverSwatch);
    EXPECT_EQ(s.form->CaptureControl(), nullptr);
    // Once released, the target is again the control under the point.
    EXPECT_EQ(s.form->EventTarget(kOverSwatch), s.form->Swatch);
}

struct HitCase {
    TPoint at;
    const char* hit;
    const char* why;
};

// Outer's client origin is form 8,8, so Overflow (100, 80, 30, 40) covers form 108..137 by
// 88..127. Outer's client ends above y 108, so 120,115 falls through to the form. Slider runs to x
// 337, past the 320-wide client, so 330,125 hits the form too.
constexpr HitCase kHits[] = {
    {{30, 30}, "Inner", "a child panel inside its parent"},
    {{12, 12}, "Outer", "the parent around its child"},
    {{160, 70}, "Outer", "a windowed control lies above a drawn sibling created later"},
    {{175, 70}, "Preview", "the drawn sibling where the windowed one does not reach"},
    {{200, 25}, "HexLabel", "a later drawn sibling lies above an earlier one"},
    {{185, 40}, "Swatch", "the earlier sibling where the later one does not reach"},
    {{120, 100}, "Overflow", "a child inside its parent's client area"},
    {{120, 115}, "SampleForm", "the part of a child outside its parent's client area"},
    {{100, 125}, "Slider", "a control inside the form"},
    {{330, 125}, "SampleForm", "the part of a control outside the form's client area"},
};

TEST(MouseDispatcher, HitTestingFollowsTheDrawingOrderAndTheClientAreas) {
    SampleApp s;
    for (const HitCase& c : kHits) {
        SCOPED_TRACE(c.why);
        const TControl* hit = s.form->ControlAt(c.at);
        // An ASSERT failure ends the whole test, not just this case, so hit is never dereferenced
        // when null.
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->Name, c.hit);
    }
}

TEST(MouseDispatcher, AHiddenControlIsNotHit) {
    SampleApp s;
    s.form->Inner->Visible = false;
    // With Inner hidden, its point falls through to its parent.
    EXPECT_EQ(s.form->ControlAt(kInInner), s.form->Outer);
    s.form->HexLabel->Visible = false;
    // With HexLabel hidden, the earlier sibling below it is hit.
    EXPECT_EQ(s.form->ControlAt({200, 25}), s.form->Swatch);
}

} // namespace
