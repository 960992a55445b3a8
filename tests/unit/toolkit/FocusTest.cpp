/*
 * Checks how a shown sample form picks and moves the keyboard focus: the first Show focuses the
 * first tab stop and selects an edit's text, FocusNext walks the tab stops forwards or backwards
 * through nested containers and wraps around, and controls inside a hidden container are skipped.
 * FocusedName names a control only when it is both active and focused, so each check sees real
 * focus rather than a remembered active control.
 */
#include "tests/unit/toolkit/SampleForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The form's active control, when it also has the keyboard focus.
std::string FocusedName(SampleApp& s) {
    const TWinControl* active = s.form->ActiveControl();
    return active != nullptr && active->Focused() ? active->Name : "(none)";
}

TEST(Focus, FirstActivationFocusesTheFirstTabStopAndLaterOnesKeepTheFocus) {
    SampleApp s;
    s.form->Entry->SetText("abc");
    EXPECT_EQ(s.form->ActiveControl(), nullptr);
    s.form->Show();
    EXPECT_EQ(FocusedName(s), "Entry");
    EXPECT_EQ(s.form->Entry->SelectedText(), "abc");

    // Moving the focus before hiding shows that a second Show keeps the control focused last
    // instead of going back to Entry.
    s.form->FocusNext(false);
    s.form->Hide();
    s.form->Show();
    EXPECT_EQ(FocusedName(s), "Slider");
}

struct TabCase {
    const char* name;
    bool backwards;
    std::vector<std::string> visits; // after the first activation's Entry
};

// Tab order: Entry (0), Slider (1), then Outer (2) whose only tab stop is NestedEdit; panels,
// shapes, labels and images are never visited.
const TabCase kTabCases[] = {
    {"forward", false, {"Slider", "NestedEdit", "Entry", "Slider"}},
    {"backward", true, {"NestedEdit", "Slider", "Entry", "NestedEdit"}},
};

TEST(Focus, TabCyclesThroughScrollBarsAndEditsInTabOrderThroughContainers) {
    for (const TabCase& c : kTabCases) {
        SCOPED_TRACE(c.name);
        SampleApp s;
        s.form->Show();
        std::vector<std::string> visits;
        // Each step records the name after the move; four steps from Entry cover the three stops
        // and one wrap-around.
        for (std::size_t i = 0; i < c.visits.size(); ++i) {
            s.form->FocusNext(c.backwards);
            visits.push_back(FocusedName(s));
        }
        EXPECT_EQ(visits, c.visits);
    }
}

TEST(Focus, AnEditFocusedByTabHasItsTextSelectedAndTheOneLeftIsNoLongerFocused) {
    SampleApp s;
    s.form->NestedEdit->SetText("nested");
    s.form->Show();
    s.form->FocusNext(false);
    ASSERT_EQ(FocusedName(s), "Slider");
    EXPECT_FALSE(s.form->Entry->Focused());
    s.form->FocusNext(false);
    ASSERT_EQ(FocusedName(s), "NestedEdit");
    EXPECT_EQ(s.form->NestedEdit->SelectedText(), "nested");
}

TEST(Focus, AHiddenContainersControlsAreSkipped) {
    SampleApp s;
    // Hiding Outer takes NestedEdit out of the cycle, leaving two stops, so two forward moves come
    // back to Entry.
    s.form->Outer->Visible = false;
    s.form->Show();
    s.form->FocusNext(false);
    s.form->FocusNext(false);
    EXPECT_EQ(FocusedName(s), "Entry");
}

} // namespace
