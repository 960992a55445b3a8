/*
 * Drives InsertIntoField against a real Fl_Input. Each case fills the field, sets a selection,
 * inserts pasted bytes, and checks both the returned flag and the exact bytes the field ends with.
 * The cases cover an insert at the caret, a selection replaced whichever way it was made, a paste
 * cut before a multibyte character that would pass kMaxFieldBytes, a full field refusing
 * everything, and a selection whose removal makes room.
 */
#include "desktop/selection/PastedText.h"
#include "fltk/FieldPaste.h"

#include <FL/Fl_Input.H>
#include <gtest/gtest.h>

#include <string>

namespace {

struct InsertCase {
    const char* name;
    std::string before;
    int selectionStart;
    int selectionEnd;
    std::string pasted;
    bool inserted;
    std::string after;
};

class FieldInsertTest : public ::testing::TestWithParam<InsertCase> {};

TEST_P(FieldInsertTest, ReplacesTheSelectionWithWhatFits) {
    const InsertCase& c = GetParam();
    Fl_Input field(0, 0, 100, 20);
    field.value(c.before.c_str(), static_cast<int>(c.before.size()));
    // Fl_Input::position takes the cursor first and the mark second. SelectionMadeBackwards
    // therefore puts the cursor at 1 and the mark at 7, and bytes 1 to 7 are replaced either way.
    field.position(c.selectionEnd, c.selectionStart);
    EXPECT_EQ(InsertIntoField(field, c.pasted), c.inserted);
    // The value is read with its byte count, so the comparison covers every byte in the field.
    const std::string after(field.value(), static_cast<std::size_t>(field.size()));
    EXPECT_EQ(after.size(), c.after.size());
    // The strings can run to kMaxFieldBytes, so they are compared without printing them; the size
    // check above gives the readable part of a failure.
    EXPECT_TRUE(after == c.after) << "the field holds something else";
}

const std::string kFullButTwo(kMaxFieldBytes - 2, 'a');
// In AFullFieldsSelectionMakesRoom the two selected bytes give way to a two-byte character, so the
// field again ends at exactly kMaxFieldBytes.
const std::string kFull(kMaxFieldBytes, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldInsertTest,
    ::testing::Values(
        InsertCase{"AtTheCaret", "#0000", 1, 1, "FF", true, "#FF0000"},
        InsertCase{"OverTheSelection", "#123456", 1, 7, "abcdef", true, "#abcdef"},
        InsertCase{"SelectionMadeBackwards", "#123456", 7, 1, "00", true, "#00"},
        // Two bytes of room: a three-byte character does not fit, so only the "x" goes in.
        InsertCase{"CutBeforeACharacterThatDoesNotFit", kFullButTwo, 0, 0, "x\xE2\x82\xAC", true,
                   "x" + kFullButTwo},
        InsertCase{"NothingFitsInAFullField", kFull, 3, 3, "x", false, kFull},
        // A full field whose selection is replaced has room again.
        InsertCase{"AFullFieldsSelectionMakesRoom", kFull, 0, 2, "\xC3\xA9", true,
                   "\xC3\xA9" + kFull.substr(2)}),
    [](const ::testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.name); });

} // namespace
