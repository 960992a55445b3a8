#include "tests/unit/toolkit/SampleForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string FocusedName(SampleApp& s) {
    const TWinControl* focused = s.Window().Focused();
    return focused != nullptr ? focused->Name : "(none)";
}

TEST(Focus, FirstActivationFocusesTheFirstTabStopAndLaterOnesKeepTheFocus) {
    SampleApp s;
    EXPECT_EQ(s.Window().Focused(), nullptr);
    s.form->Show();
    EXPECT_EQ(FocusedName(s), "Entry");
    EXPECT_EQ(s.form->ActiveControl(), s.form->Entry);
    EXPECT_TRUE(s.Window().SelectedAll());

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
        for (std::size_t i = 0; i < c.visits.size(); ++i) {
            s.form->FocusNext(c.backwards);
            visits.push_back(FocusedName(s));
            EXPECT_EQ(s.form->ActiveControl(), s.Window().Focused());
        }
        EXPECT_EQ(visits, c.visits);
    }
}

TEST(Focus, AnEditFocusedByTabHasItsTextSelectedAScrollBarDoesNot) {
    SampleApp s;
    s.form->Show();
    s.form->FocusNext(false);
    ASSERT_EQ(FocusedName(s), "Slider");
    EXPECT_FALSE(s.Window().SelectedAll());
    s.form->FocusNext(false);
    ASSERT_EQ(FocusedName(s), "NestedEdit");
    EXPECT_TRUE(s.Window().SelectedAll());
}

TEST(Focus, AHiddenContainersControlsAreSkipped) {
    SampleApp s;
    s.form->Outer->Visible = false;
    s.form->Show();
    s.form->FocusNext(false);
    s.form->FocusNext(false);
    EXPECT_EQ(FocusedName(s), "Entry");
}

} // namespace
