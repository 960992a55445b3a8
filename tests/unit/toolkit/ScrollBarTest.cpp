/*
 * Tests the sample form's Slider scroll bar (0..255, SmallChange 1, LargeChange 10) through
 * SetPosition, Scroll requests, mouse presses with auto-repeat, thumb drags, the wheel, keys and
 * its painted pixels. Each case builds a fresh SampleApp, or a MouseApp that shows the form,
 * narrows the slider and sets position 100. It then clears the form's Log and reads back the
 * "Slider.change N" lines that OnChange writes. Time moves only through backend.Advance, so repeat
 * timing is checked to the millisecond, and ActiveTimers shows whether a timer outlives a hold.
 * Paint results are compared as rows of grey-ramp letters built by GreyRows.
 */
#include "tests/unit/toolkit/GreyPixels.h"
#include "tests/unit/toolkit/SampleForm.h"
#include "toolkit/AutoRepeat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Short names for the three buttons used by the step, end and paint cases.
constexpr auto kLeft = TMouseButton::mbLeft;
constexpr auto kRight = TMouseButton::mbRight;
constexpr auto kMiddle = TMouseButton::mbMiddle;

// The slider runs 0..255 with SmallChange 1 and LargeChange 10 and starts at 0.
struct SetCase {
    // The position set first, the value passed to SetPosition, and the position expected after
    // clamping into 0..255.
    int from;
    int requested;
    int expected;
};

// Each requested value differs from its starting position, including {100, 0, 0}, so every case
// must raise OnChange exactly once. The cases cover in range, the maximum, one past it, far past
// it, one below 0 and far below.
constexpr SetCase kSetCases[] = {
    {0, 42, 42},  {0, 255, 255},     {0, 256, 255}, {0, 100000, 255},
    {100, -1, 0}, {100, -100000, 0}, {100, 0, 0},
};

TEST(ScrollBar, SetPositionClampsIntoMinMaxAndRaisesOnChangeInsideWithTheNewValue) {
    for (const SetCase& c : kSetCases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.requested);
        SampleApp s;
        TScrollBar& slider = *s.form->Slider;
        slider.SetPosition(c.from);
        // Clearing drops the change line from the setup SetPosition, so only the one under test is
        // counted.
        s.form->Log.clear();
        // Painting first leaves NeedsPaint false, so a true afterwards proves SetPosition itself
        // invalidated the bar.
        s.Window().Paint();

        slider.SetPosition(c.requested);

        // Logged before SetPosition returned, reading the position it was given.
        EXPECT_EQ(s.form->Log,
                  std::vector<std::string>{"Slider.change " + std::to_string(c.expected)});
        EXPECT_EQ(slider.Position(), c.expected);
        // A changed position must repaint, since the thumb now sits elsewhere.
        EXPECT_TRUE(s.Window().NeedsPaint()) << "the thumb did not move";
    }
}

TEST(ScrollBar, AnEqualValueRaisesNothing) {
    // Each request clamps to the current position: {0, -5} clamps to 0 and {255, 300} to 255.
    // Nothing changes, so nothing may be logged or repainted.
    const int equalValues[][2] = {{0, 0}, {0, -5}, {255, 255}, {255, 300}, {77, 77}};
    for (const auto& [from, requested] : equalValues) {
        SCOPED_TRACE(testing::Message() << from << " -> " << requested);
        SampleApp s;
        TScrollBar& slider = *s.form->Slider;
        slider.SetPosition(from);
        s.form->Log.clear();
        s.Window().Paint();

        slider.SetPosition(requested);

        EXPECT_TRUE(s.form->Log.empty());
        EXPECT_EQ(slider.Position(), from);
        EXPECT_FALSE(s.Window().NeedsPaint());
    }
}

// track is the target for Track and ThumbDone; EndScroll carries one too but ignores it. raises
// says whether OnChange must fire, which happens only when the clamped result differs from from.
struct ScrollCase {
    const char* name;
    int from;
    TScrollRequest request;
    int track;
    int expected;
    bool raises;
};

// Here LineUp and PageUp raise the position by 1 and 10, and LineDown and PageDown lower it. Track
// and ThumbDone jump to track, clamped, so 999 becomes 255. The at-an-end cases clamp back to
// where they started and raise nothing. 250 + 10 clamps to 255 but still moves, so it raises.
constexpr ScrollCase kScrollCases[] = {
    {"LineUp", 100, TScrollRequest::LineUp, 0, 101, true},
    {"LineDown", 100, TScrollRequest::LineDown, 0, 99, true},
    {"PageUp", 100, TScrollRequest::PageUp, 0, 110, true},
    {"PageDown", 100, TScrollRequest::PageDown, 0, 90, true},
    {"ToStart", 100, TScrollRequest::ToStart, 0, 0, true},
    {"ToEnd", 100, TScrollRequest::ToEnd, 0, 255, true},
    {"Track", 100, TScrollRequest::Track, 37, 37, true},
    {"Track past the end", 100, TScrollRequest::Track, 999, 255, true},
    {"ThumbDone", 100, TScrollRequest::ThumbDone, 200, 200, true},
    {"Track to where it is", 37, TScrollRequest::Track, 37, 37, false},
    {"EndScroll", 100, TScrollRequest::EndScroll, 37, 100, false},
    {"LineUp at 255", 255, TScrollRequest::LineUp, 0, 255, false},
    {"PageUp at 255", 255, TScrollRequest::PageUp, 0, 255, false},
    {"PageUp clamps at 255", 250, TScrollRequest::PageUp, 0, 255, true},
    {"PageDown clamps at 0", 5, TScrollRequest::PageDown, 0, 0, true},
    {"ToEnd at 255", 255, TScrollRequest::ToEnd, 0, 255, false},
    {"LineDown at 0", 0, TScrollRequest::LineDown, 0, 0, false},
    {"PageDown at 0", 0, TScrollRequest::PageDown, 0, 0, false},
    {"ToStart at 0", 0, TScrollRequest::ToStart, 0, 0, false},
};

TEST(ScrollBar, ScrollRequestsMoveThePositionAndRaiseOnChangeOnlyOnAChange) {
    for (const ScrollCase& c : kScrollCases) {
        SCOPED_TRACE(c.name);
        SampleApp s;
        TScrollBar& slider = *s.form->Slider;
        slider.SetPosition(c.from);
        s.form->Log.clear();

        slider.Scroll(c.request, c.track);

        EXPECT_EQ(slider.Position(), c.expected);
        // At most one change line is expected, carrying the final position.
        const std::vector<std::string> expectedLog =
            c.raises ? std::vector<std::string>{"Slider.change " + std::to_string(c.expected)}
                     : std::vector<std::string>{};
        EXPECT_EQ(s.form->Log, expectedLog);
    }
}

// The mouse tests narrow the slider to 300 x 17 at (8, 120) so both arrows show: arrows 17
// pixels square at x 8..24 and 291..307, the track x 25..290 (266 pixels) and a 9-pixel thumb
// (half the height plus one: one position of 256 is narrower), so the thumb's left edge runs
// over 257 pixels. At position 100 the thumb lies 101 pixels in (100 / 255 * 257, rounded): x
// 126..134.
constexpr int kRow = 128;
// kRow 128 is the bar's middle row (120 + 8). x 12 lies in the left arrow (8..24), x 300 in the
// right one (291..307), and x 30 and 280 in the track on either side of the thumb at 126..134.
// kFarAway is below the bar, which spans y 120..136.
constexpr TPoint kLeftArrow{12, kRow};
constexpr TPoint kRightArrow{300, kRow};
constexpr TPoint kTroughBefore{30, kRow};
constexpr TPoint kTroughAfter{280, kRow};
constexpr TPoint kThumbAt100{130, kRow};
constexpr TPoint kFarAway{160, 200};

// Show gives the form a window to route mouse events. Clearing the log drops the change from 0 to
// 100, so each test starts at 100 with an empty log.
struct MouseApp : SampleApp {
    MouseApp() {
        form->Show();
        form->Slider->SetBounds(8, 120, 300, 17);
        form->Slider->SetPosition(100);
        form->Log.clear();
    }
    TScrollBar& Slider() { return *form->Slider; }
    // The positions OnChange announced since the last call.
    std::vector<int> Changes() {
        // Only OnChange lines count; any other handler's line is skipped but still cleared.
        std::vector<int> changes;
        for (const std::string& line : form->Log) {
            if (line.starts_with("Slider.change ")) {
                // 14 is the length of "Slider.change ", so the rest of the line is the number.
                changes.push_back(std::stoi(line.substr(14)));
            }
        }
        // Clearing makes each call report only changes since the previous one.
        form->Log.clear();
        return changes;
    }
};

// held is the shift flag for the pressed button, passed on the later moves and the release so the
// bar sees the button still down. step is -1 or +1 per repeat.
struct StepCase {
    const char* name;
    TMouseButton button;
    TShiftState held;
    TPoint at;
    int step;
};

// A trough press moves by one position like an arrow, not by LargeChange (10): a page of a
// one-position window. The right button steps as the left one does, and the middle one on the
// arrows (in the trough it drags: below).
constexpr StepCase kStepCases[] = {
    {"left arrow", kLeft, ssLeft, kLeftArrow, -1},
    {"right arrow", kLeft, ssLeft, kRightArrow, +1},
    {"trough left of the thumb", kLeft, ssLeft, kTroughBefore, -1},
    {"trough right of the thumb", kLeft, ssLeft, kTroughAfter, +1},
    {"right button, left arrow", kRight, ssRight, kLeftArrow, -1},
    {"right button, trough right of the thumb", kRight, ssRight, kTroughAfter, +1},
    {"middle button, right arrow", kMiddle, ssMiddle, kRightArrow, +1},
};

// For the left arrow the positions run 99 at the press, 98 at kFirstRepeatMs, 97 one kRepeatMs
// later, then 96 and 95 over two more intervals with the pointer away. After the release, nothing
// follows.
TEST(ScrollBar, APressStepsOnceThenRepeatsAfterHalfASecondEvery50MsWhereverThePointerGoes) {
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.name);
        MouseApp s;
        // The repeat timer exists only while a press is held.
        EXPECT_EQ(s.backend.ActiveTimers(), 0) << "a timer runs while idle";

        // The press carries shift 0; the button alone is passed as button.
        s.form->MousePress(c.button, 0, c.at);
        EXPECT_EQ(s.Changes(), std::vector<int>{100 + c.step});
        s.backend.Advance(TScrollBar::kFirstRepeatMs - 1);
        EXPECT_TRUE(s.Changes().empty());
        s.backend.Advance(1);
        EXPECT_EQ(s.Changes(), std::vector<int>{100 + 2 * c.step});
        s.backend.Advance(TScrollBar::kRepeatMs - 1);
        EXPECT_TRUE(s.Changes().empty());
        s.backend.Advance(1);
        EXPECT_EQ(s.Changes(), std::vector<int>{100 + 3 * c.step});
        // Moving off the bar does not pause the repeat. Both later steps still arrive.
        s.form->MouseMove(c.held, kFarAway);
        s.backend.Advance(2 * TScrollBar::kRepeatMs);
        EXPECT_EQ(s.Changes(), (std::vector<int>{100 + 4 * c.step, 100 + 5 * c.step}));

        // Released away from the bar: it lets go all the same.
        s.form->MouseRelease(c.button, c.held, kFarAway);
        // A long wait after the release shows the repeat timer is gone, not merely delayed.
        s.backend.Advance(1000);
        EXPECT_TRUE(s.Changes().empty());
        EXPECT_EQ(s.Slider().Position(), 100 + 5 * c.step);
        EXPECT_EQ(s.backend.ActiveTimers(), 0);
    }
}

// end ends the hold started by the test; errorBoxes is how many error boxes that way of ending
// must leave.
struct EndCase {
    const char* name;
    void (*end)(MouseApp&);
    int errorBoxes;
};

// The last case ends the hold from inside: the first repeat's OnChange throws, the error reaches
// one error box, and the repeat must stop instead of firing again.
const EndCase kEndCases[] = {
    {"release", [](MouseApp& s) { s.form->MouseRelease(kLeft, ssLeft, kLeftArrow); }, 0},
    {"capture cancelled", [](MouseApp& s) { s.form->CancelMode(); }, 0},
    {"form hidden", [](MouseApp& s) { s.form->Hide(); }, 0},
    {"change handler failing in a repeat",
     [](MouseApp& s) {
         s.form->FailOn = "Slider.change";
         s.backend.Advance(TScrollBar::kFirstRepeatMs);
     },
     1},
};

TEST(ScrollBar, TheRepeatStopsWhenTheHoldEndsHoweverItEnds) {
    for (const EndCase& c : kEndCases) {
        SCOPED_TRACE(c.name);
        MouseApp s;
        s.form->MousePress(kLeft, 0, kLeftArrow);
        // Asserted, since the rest only means something if the press started a repeat timer.
        ASSERT_EQ(s.backend.ActiveTimers(), 1);

        c.end(s);

        EXPECT_EQ(s.backend.ActiveTimers(), 0);
        // The position is taken once the hold has ended; any later step would show as a
        // difference.
        const int position = s.Slider().Position();
        // Clearing FailOn lets any stray repeat log normally, so it would show up as a moved
        // position, not as a second error box.
        s.form->FailOn.clear();
        s.backend.Advance(2000);
        EXPECT_EQ(s.Slider().Position(), position);
        EXPECT_EQ(s.backend.ErrorBoxes().size(), static_cast<std::size_t>(c.errorBoxes));
    }
}

// AutoRepeat is driven directly on a bare backend. After kFirstRepeatMs + kRepeatMs it has stepped
// twice, and leaving its scope must remove its timer.
TEST(ScrollBar, ARepeatDestroyedWhileRunningStopsItsTimer) {
    HeadlessBackend backend;
    int steps = 0;
    {
        AutoRepeat repeat(TScrollBar::kFirstRepeatMs, TScrollBar::kRepeatMs);
        repeat.Start(backend, [&] { ++steps; });
        backend.Advance(TScrollBar::kFirstRepeatMs + TScrollBar::kRepeatMs);
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(backend.ActiveTimers(), 1);
    }
    EXPECT_EQ(backend.ActiveTimers(), 0);
    backend.Advance(1000);
    // No step arrives once the object is gone, even with time passing.
    EXPECT_EQ(steps, 2);
}

struct DragStep {
    int x; // the pointer's x in the form
    int expected;
};

// The press at x 130 grips the thumb 4 pixels in (130 - 126). The grip is kept while dragging
// until the pointer passes an end.
TEST(ScrollBar, TheThumbFollowsADragAndTurnsBackAtOnceFromPastAnEnd) {
    MouseApp s;
    // Held 4 pixels into the thumb (x 126..134): the press itself moves nothing.
    s.form->MousePress(kLeft, 0, kThumbAt100);
    EXPECT_TRUE(s.Changes().empty());

    // Each position is the thumb's offset in the track (pointer - 25 - grip) * 255 / 257,
    // rounded. Past an end the grip slides, so the way back moves the thumb at once.
    const DragStep steps[] = {
        {140, 110}, // offset 111
        {20, 0},    // before the track: offset 0, grip 0
        {30, 5},    // offset 5
        {400, 255}, // past the far end: offset 257, grip 9
        {280, 244}, // offset 246
    };
    // Rounding works as follows: x 140 gives offset 111 and 111 * 255 / 257 = 110.1, so 110. x 280
    // gives offset 246 and 246 * 255 / 257 = 244.1, so 244.
    for (const DragStep& step : steps) {
        SCOPED_TRACE(step.x);
        s.form->MouseMove(ssLeft, {step.x, kRow});
        EXPECT_EQ(s.Slider().Position(), step.expected);
    }
    // Every move lands on a new position, so each raises exactly one change, in order.
    EXPECT_EQ(s.Changes(), (std::vector<int>{110, 0, 5, 255, 244}));

    s.form->MouseRelease(kLeft, ssLeft, {280, kRow});
    // After the release, a move with no button held no longer drags.
    s.form->MouseMove(0, {140, kRow});
    EXPECT_TRUE(s.Changes().empty());
    EXPECT_EQ(s.backend.ActiveTimers(), 0);
}

// The press at x 200 is 175 pixels into the track. 175 - 9 gives offset 166, so 165. The move to x
// 210 keeps that grip: offset 176, 176 * 255 / 257 = 174.6, so 175.
TEST(ScrollBar, AMiddlePressInTheTrackBringsTheThumbToThePointerAndDragsItWhileHeld) {
    MouseApp s;
    // 175 pixels into the track, right of the thumb: the thumb's right edge comes under the
    // pointer, offset 166, position 166 * 255 / 257 = 164.7.
    s.form->MousePress(kMiddle, 0, {200, kRow});
    EXPECT_EQ(s.Changes(), std::vector<int>{165});
    s.form->MouseMove(ssMiddle, {210, kRow});
    EXPECT_EQ(s.Changes(), std::vector<int>{175});
    // A move reporting no button held stops following. The drag tracks only while the middle
    // button is down.
    s.form->MouseMove(0, {100, kRow});
    EXPECT_TRUE(s.Changes().empty());
}

TEST(ScrollBar, ASidewaysWheelStepsByOnePositionPerNotch) {
    MouseApp s;
    // The notches run on one app in sequence: 100 to 101, back to 100, down to 97, up to 99. A
    // multi-notch turn raises one change per notch, not one for the total.
    const struct {
        int steps;
        std::vector<int> changes;
    } notches[] = {{1, {101}}, {-1, {100}}, {-3, {99, 98, 97}}, {2, {98, 99}}};
    for (const auto& notch : notches) {
        SCOPED_TRACE(notch.steps);
        s.form->MouseWheel(notch.steps, kThumbAt100);
        EXPECT_EQ(s.Changes(), notch.changes);
    }
    // Over anything else the wheel moves nothing.
    s.form->MouseWheel(1, kFarAway);
    EXPECT_TRUE(s.Changes().empty());
    EXPECT_EQ(s.backend.ActiveTimers(), 0);
}

struct KeyCase {
    TKey key;
    int expected; // from 100
};

// Unlike Scroll's LineUp, Left and Up lower the position by SmallChange, and Right and Down raise
// it. PageUp lowers and PageDown raises by LargeChange 10, Home and End jump to 0 and 255, and
// other keys leave 100.
constexpr KeyCase kKeyCases[] = {
    {TKey::kLeft, 99},    {TKey::kUp, 99},        {TKey::kRight, 101}, {TKey::kDown, 101},
    {TKey::kPageUp, 90},  {TKey::kPageDown, 110}, {TKey::kHome, 0},    {TKey::kEnd, 255},
    {TKey::kReturn, 100}, {TKey::kOther, 100},
};

TEST(ScrollBar, KeysStepPageAndJumpToTheEndsWhenFocused) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        MouseApp s;
        // Keys reach the slider only once it holds the focus.
        s.form->FocusByMouse(s.Slider());
        s.form->KeyDown({c.key, 0, "", 0});
        EXPECT_EQ(s.Slider().Position(), c.expected);
        // A key that leaves the position at 100 must raise no change.
        const std::vector<int> expectedChanges =
            c.expected == 100 ? std::vector<int>{} : std::vector<int>{c.expected};
        EXPECT_EQ(s.Changes(), expectedChanges);
    }
}

TEST(ScrollBar, TabStillMovesTheFocusAwayFromAFocusedScrollBar) {
    MouseApp s;
    s.form->FocusByMouse(s.Slider());
    // Tab is not consumed as a scroll key; focus navigation still moves the focus on.
    s.form->KeyDown({TKey::kTab, 0, "", 0});
    EXPECT_NE(s.form->ActiveControl(), s.form->Slider);
    EXPECT_EQ(s.Slider().Position(), 100);
}

// The old program's pictures, in grey-ramp letters ('A' black, 'M' and 'N' the darker greys,
// 'R' the face, 'T' and 'W' the light ones): the main window's 65 x 9 sliders at 96 dpi and a
// 130 x 18 one at 192 dpi.
const std::vector<std::string> kAtStart = {
    "WWWWWWWWAWWWWANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWWWWWWWWA",
    "WTTTTTTMAWTTMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTTTTTTMA",
    "WTRRRRRMAWTRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRRRRRMA",
    "WTRRARRMAWTRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRARRRMA",
    "WTRAARRMAWTRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRAARRMA",
    "WTRRARRMAWTRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRARRRMA",
    "WTRRRRRMAWTRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRRRRRMA",
    "WMMMMMMMAWMMMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWMMMMMMMA",
    "AAAAAAAAAAAAAANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNAAAAAAAAA",
};
const std::vector<std::string> kFocusedAtStart = {
    "AWAWAWAWAWAWAAANANANANANANANANANANANANANANANANANANANANANAWAWAWAWA",
    "WTTTTTTMAWTTMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTTTTTTAA",
    "ATRRRRRMAWTRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRRRRRMA",
    "WTRRARRMAWTRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRARRRAA",
    "ATRAARRMAWTRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRAARRMA",
    "WTRRARRMAWTRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRARRRAA",
    "ATRRRRRMAWTRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRRRRRMA",
    "WAMAMAMAAAMAMANANANANANANANANANANANANANANANANANANANANANAWAMAMAMAA",
    "AAAAAAAAAAAAAANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNAAAAAAAAA",
};
const std::vector<std::string> kAtEnd = {
    "WWWWWWWWANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWWWWAWWWWWWWWA",
    "WTTTTTTMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTTMAWTTTTTTMA",
    "WTRRRRRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRMAWTRRRRRMA",
    "WTRRARRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRMAWTRARRRMA",
    "WTRAARRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRMAWTRAARRMA",
    "WTRRARRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRMAWTRARRRMA",
    "WTRRRRRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRMAWTRRRRRMA",
    "WMMMMMMMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWMMMAWMMMMMMMA",
    "AAAAAAAAANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNAAAAAAAAAAAAAA",
};
const std::vector<std::string> kLeftArrowHeld = {
    "AMAMAMAMAWAWAAANANANANANANANANANANANANANANANANANANANANANAWAWAWAWA",
    "MAAAAAAPWWTTMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTTTTTTAA",
    "AARRRRRPWWTRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRRRRRMA",
    "MARRARRPWWTRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRARRRAA",
    "AARAARRPWWTRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRAARRMA",
    "MARRARRPWWTRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRARRRAA",
    "AARRRRRPWWTRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNWTRRRRRMA",
    "MAPAPAPAWAMAMANANANANANANANANANANANANANANANANANANANANANAWAMAMAMAA",
    "WWWWWWWWWAAAAANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNAAAAAAAAA",
};
// Each row is two adjacent literals that the compiler joins into one string.
const std::vector<std::string> kFocusedAtStart192 = {
    "AWAWAWAWAWAWAWAWAAAWAWAWAWAAANANANANANANANANANANANANANANANANANANANANANANANANANANANANANANANANAN"
    "ANANANANANANANANANAWAWAWAWAWAWAWAWAA",
    "WTTTTTTTTTTTTTTTMAWTTTTTTTMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
    "NNNNNNNNNNNNNNNNNNWTTTTTTTTTTTTTTTMA",
    "ATRRRRRRRRRRRRRRMAWTARARARMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
    "NNNNNNNNNNNNNNNNNNWTRRRRRRRRRRRRRRAA",
    "WTRRRRRRRRRRRRRRMAWTRRRRRRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
    "NNNNNNNNNNNNNNNNNNWTRRRRRRRRRRRRRRMA",
    "ATRRRRRRRRARRRRRMAWTARRRARMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
    "NNNNNNNNNNNNNNNNNNWTRRRRARRRRRRRRRAA",
    "WTRRRRRRRAARRRRRMAWTRRRRRRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
    "NNNNNNNNNNNNNNNNNNWTRRRRAARRRRRRRRMA",
    "ATRRRRRRAAARRRRRMAWTARRRARMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
    "NNNNNNNNNNNNNNNNNNWTRRRRAAARRRRRRRAA",
    "WTRRRRRAAAARRRRRMAWTRRRRRRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
    "NNNNNNNNNNNNNNNNNNWTRRRRAAAARRRRRRMA",
    "ATRRRRAAAAARRRRRMAWTARRRARMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
    "NNNNNNNNNNNNNNNNNNWTRRRRAAAAARRRRRAA",
    "WTRRRRRAAAARRRRRMAWTRRRRRRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
    "NNNNNNNNNNNNNNNNNNWTRRRRAAAARRRRRRMA",
    "ATRRRRRRAAARRRRRMAWTARRRARMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
    "NNNNNNNNNNNNNNNNNNWTRRRRAAARRRRRRRAA",
    "WTRRRRRRRAARRRRRMAWTRRRRRRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
    "NNNNNNNNNNNNNNNNNNWTRRRRAARRRRRRRRMA",
    "ATRRRRRRRRARRRRRMAWTARRRARMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
    "NNNNNNNNNNNNNNNNNNWTRRRRARRRRRRRRRAA",
    "WTRRRRRRRRRRRRRRMAWTRRRRRRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
    "NNNNNNNNNNNNNNNNNNWTRRRRRRRRRRRRRRMA",
    "ATRRRRRRRRRRRRRRMAWTARARARMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
    "NNNNNNNNNNNNNNNNNNWTRRRRRRRRRRRRRRAA",
    "WTRRRRRRRRRRRRRRMAWTRRRRRRMANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
    "NNNNNNNNNNNNNNNNNNWTRRRRRRRRRRRRRRMA",
    "AMAMAMAMAMAMAMAMAAAMAMAMAMAAANANANANANANANANANANANANANANANANANANANANANANANANANANANANANANANANAN"
    "ANANANANANANANANANAMAMAMAMAMAMAMAMAA",
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAANNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
    "NNNNNNNNNNNNNNNNNNAAAAAAAAAAAAAAAAAA",
};

// expected points at one of the letter tables above. pressLeftArrow presses inside the left arrow
// before painting, so the bar paints while the arrow is held.
struct PaintCase {
    const char* name;
    int width;
    int height;
    int position;
    bool focused;
    bool pressLeftArrow;
    const std::vector<std::string>* expected;
};

const PaintCase kPaintCases[] = {
    {"at the start", 65, 9, 0, false, false, &kAtStart},
    {"focused at the start", 65, 9, 0, true, false, &kFocusedAtStart},
    {"at the end", 65, 9, 255, false, false, &kAtEnd},
    {"left arrow held, which focuses", 65, 9, 0, false, true, &kLeftArrowHeld},
    {"focused at the start at 192 dpi", 130, 18, 0, true, false, &kFocusedAtStart192},
};

TEST(ScrollBar, PaintsThePixelsOfTheOldProgram) {
    for (const PaintCase& c : kPaintCases) {
        SCOPED_TRACE(c.name);
        SampleApp s;
        s.form->Show();
        TScrollBar& slider = *s.form->Slider;
        // The bounds match the size of the expected picture, so the cropped rows line up with it.
        slider.SetBounds(8, 120, c.width, c.height);
        slider.SetPosition(c.position);
        if (c.focused) {
            s.form->FocusByMouse(slider);
        }
        if (c.pressLeftArrow) {
            // x 10 falls in the 9-pixel left arrow at 8..16. At position 0 its step toward 0
            // changes nothing, so only the held look differs from the start picture.
            s.form->MousePress(kLeft, 0, {10, 122});
        }
        const RgbCanvas& canvas = s.Window().Paint();
        // GreyRows crops the canvas to the slider's rectangle in form coordinates.
        EXPECT_EQ(GreyRows(canvas, {8, 120, c.width, c.height}), *c.expected);
    }
}

} // namespace
