/*
 * Checks that CurrentShiftState and CurrentButton read FLTK's global event state rather than
 * anything passed in. Each FLTK modifier or button bit, set alone in Fl::e_state, must map to
 * exactly its own shift flag, and the lock and meta bits map to none. Each mouse button's key
 * symbol must name its button. The fixture zeroes both globals afterwards so one test's state
 * never reaches the next.
 */
#include "fltk/EventTranslation.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>

namespace {

// FLTK's event state as it would stand during an event, put back afterwards.
class EventTranslationTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Tests assign these globals directly instead of sending events, so they must be put back
        // here.
        Fl::e_state = 0;
        Fl::e_keysym = 0;
    }
};

TEST_F(EventTranslationTest, EveryModifierAndButtonHasItsOwnShiftFlag) {
    const struct {
        int fltk;
        TShiftState shift;
    } rows[] = {{FL_SHIFT, ssShift},  {FL_ALT, ssAlt},        {FL_CTRL, ssCtrl},
                {FL_BUTTON1, ssLeft}, {FL_BUTTON2, ssMiddle}, {FL_BUTTON3, ssRight},
                {FL_CAPS_LOCK, 0},    {FL_NUM_LOCK, 0},       {FL_META, 0}};
    // Both masks are ORed over every row; with all nine FLTK bits set at once, the lock and meta
    // bits add nothing, so the result must be exactly the six flags.
    TShiftState all = 0;
    int allFltk = 0;
    for (const auto& row : rows) {
        Fl::e_state = row.fltk;
        EXPECT_EQ(CurrentShiftState(), row.shift) << "FLTK state " << std::hex << row.fltk;
        all |= row.shift;
        allFltk |= row.fltk;
    }
    Fl::e_state = allFltk;
    EXPECT_EQ(CurrentShiftState(), all);
}

TEST_F(EventTranslationTest, TheButtonOfTheEventIsNamed) {
    const struct {
        int key;
        TMouseButton button;
    } rows[] = {{FL_Button + FL_LEFT_MOUSE, TMouseButton::mbLeft},
                {FL_Button + FL_MIDDLE_MOUSE, TMouseButton::mbMiddle},
                {FL_Button + FL_RIGHT_MOUSE, TMouseButton::mbRight}};
    for (const auto& row : rows) {
        // FLTK gives a button event the key symbol FL_Button plus the button number, so the
        // message subtracts FL_Button to print 1, 2 or 3.
        Fl::e_keysym = row.key;
        EXPECT_EQ(CurrentButton(), row.button) << "FLTK button " << row.key - FL_Button;
    }
}

} // namespace
