// A drag that starts on a code field's selected text is an ordinary selection: afterwards every
// control works as before, as the screen shows.
#include "tests/e2e/app/TincturoSession.h"

#include "tests/e2e/support/ScreenPixels.h"
#include "tests/e2e/support/WaitUntil.h"

#include <X11/keysym.h>

#include <string>

namespace {

using namespace MainLayout;

// GroupBox1 (8,8) holds the green slider at (8,69), 65 x 9; its right arrow is the 9-pixel
// square at the right end.
constexpr ClientRect kGreenSlider{8 + 8, 8 + 69, 65, 9};
const ClientPoint kSwatchFace = kSwatch.At(5, 4);
// The background of selected text in a field.
constexpr std::uint32_t kSelection = 0x000080;

class FieldDragE2eTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready());
        ASSERT_TRUE(session_.Start());
        ASSERT_TRUE(session_.WaitUntilShown());
    }

    // Pixels of a field in the selection's colour.
    int SelectedPixels(const ClientRect& field) {
        const RootPoint origin = session_.ToRoot({field.x, field.y});
        const RootSnapshot shot(session_.X(), origin.x, origin.y, field.width, field.height);
        int count = 0;
        for (int y = 0; shot.Valid() && y < field.height; ++y) {
            for (int x = 0; x < field.width; ++x) {
                if (shot.At(origin.x + x, origin.y + y) == kSelection) {
                    ++count;
                }
            }
        }
        return count;
    }

    // The pointer moves in steps, as a hand does, so the toolkit sees a drag and not a jump.
    void DragTo(ClientPoint from, ClientPoint to) {
        constexpr int steps = 6;
        for (int i = 1; i <= steps; ++i) {
            session_.MoveTo(
                {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        }
    }

    // Hovering the strip previews the pixel under the pointer, a quick click on the swatch picks
    // that preview, and a click on the green slider's right arrow steps green.
    void ExpectEveryControlWorks(const std::string& after) {
        std::uint32_t shown = 0;
        for (const ClientPoint spot : {kStrip.At(60, 6), kStrip.At(150, 11)}) {
            session_.MoveTo(spot);
            const std::optional<std::uint32_t> pixel = session_.PixelAt(spot);
            ASSERT_TRUE(pixel);
            shown = *pixel;
            EXPECT_TRUE(session_.WaitForPixel(kSwatchFace, shown))
                << "the preview follows the strip " << after;
        }
        session_.Click(kSwatch.Centre());
        EXPECT_TRUE(session_.WaitForPixel(kColorBox2.Centre(), shown))
            << "the swatch picks " << after;
        EXPECT_TRUE(session_.WaitForPixel(kSwatchFace, Colors::kBlack))
            << "the swatch goes back to black " << after;
        ASSERT_LT(shown >> 8 & 0xFF, 0xFFu);
        session_.Click(kGreenSlider.At(kGreenSlider.width - 4, 4));
        EXPECT_TRUE(session_.WaitForPixel(kColorBox2.Centre(), shown + 0x000100))
            << "the green slider steps " << after;
    }

    TincturoSession session_;
};

TEST_F(FieldDragE2eTest, DraggingOnSelectedTextSelectsAndLeavesEveryControlWorking) {
    const struct {
        const char* name;
        ClientPoint end;
        bool leftwards;
    } drags[] = {
        {"30 px along the field", kDelphi.At(11 + 30, 8), false},
        {"out onto the strip, down and left", kStrip.At(100, 9), true},
    };
    for (const auto& drag : drags) {
        const std::optional<std::string> text = session_.CopyEdit(kDelphi);
        ASSERT_TRUE(text);
        ASSERT_GE(text->size(), 7u) << *text;
        // Tab into the Delphi field selects all of its text.
        session_.Click(kHtml.Centre());
        ASSERT_TRUE(session_.Input().Tap(XK_Tab));
        ASSERT_TRUE(WaitUntil([&] { return SelectedPixels(kDelphi) > 0; }, kReactMs));
        // Right of the text's first letter. Each step waits until the field shows the program
        // has it, as a hand is slower than the window manager (which holds a press until it has
        // focused the window) and than the toolkit (which merges the moves it has not yet seen
        // into one, sent after a release that came with them).
        const ClientPoint onText = kDelphi.At(11, 8);
        session_.MoveTo(onText);
        session_.Input().Press();
        EXPECT_TRUE(WaitUntil([&] { return SelectedPixels(kDelphi) == 0; }, kReactMs))
            << "the press on the selected text did not take the selection away";
        DragTo(onText, drag.end);
        EXPECT_TRUE(WaitUntil([&] { return SelectedPixels(kDelphi) > 0; }, kReactMs))
            << "a drag " << drag.name << " shows no selection";
        session_.Input().Release();

        // An ordinary selection from the press to where the drag went: part of the text, from
        // its first letter when the drag went left, else from after it.
        const std::optional<std::string> selected = session_.CopyFocused();
        ASSERT_TRUE(selected) << "after a drag " << drag.name;
        EXPECT_FALSE(selected->empty()) << "after a drag " << drag.name;
        EXPECT_LT(selected->size(), text->size()) << *selected << " of " << *text;
        const std::size_t at = text->find(*selected);
        EXPECT_NE(at, std::string::npos) << *selected << " of " << *text;
        EXPECT_EQ(at == 0, drag.leftwards) << *selected << " of " << *text;

        ExpectEveryControlWorks(std::string("after a drag ") + drag.name);
    }
}

} // namespace
