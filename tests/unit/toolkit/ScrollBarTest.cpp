#include "tests/unit/toolkit/SampleForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The slider runs 0..255 with SmallChange 1 and LargeChange 10 and starts at 0.
struct SetCase {
    int from;
    int requested;
    int expected;
};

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
        s.form->Log.clear();
        const int syncsBefore = s.Window().SyncCount(slider);

        slider.SetPosition(c.requested);

        // Logged before SetPosition returned, reading the position it was given.
        EXPECT_EQ(s.form->Log,
                  std::vector<std::string>{"Slider.change " + std::to_string(c.expected)});
        EXPECT_EQ(slider.Position(), c.expected);
        EXPECT_EQ(s.Window().SyncCount(slider), syncsBefore + 1);
    }
}

TEST(ScrollBar, AnEqualValueRaisesNothing) {
    const int equalValues[][2] = {{0, 0}, {0, -5}, {255, 255}, {255, 300}, {77, 77}};
    for (const auto& [from, requested] : equalValues) {
        SCOPED_TRACE(testing::Message() << from << " -> " << requested);
        SampleApp s;
        TScrollBar& slider = *s.form->Slider;
        slider.SetPosition(from);
        s.form->Log.clear();
        const int syncsBefore = s.Window().SyncCount(slider);

        slider.SetPosition(requested);

        EXPECT_TRUE(s.form->Log.empty());
        EXPECT_EQ(slider.Position(), from);
        EXPECT_EQ(s.Window().SyncCount(slider), syncsBefore);
    }
}

struct ScrollCase {
    const char* name;
    int from;
    TScrollRequest request;
    int track;
    int expected;
    bool raises;
};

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
        const std::vector<std::string> expectedLog =
            c.raises ? std::vector<std::string>{"Slider.change " + std::to_string(c.expected)}
                     : std::vector<std::string>{};
        EXPECT_EQ(s.form->Log, expectedLog);
    }
}

} // namespace
