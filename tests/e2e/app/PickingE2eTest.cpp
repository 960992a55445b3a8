/*
 * Drives the running program with simulated pointer and key input, then checks the picked colour
 * on screen and in the edit fields. Each test starts its own session and waits for the window to
 * show before acting. It then waits for colorbox2's centre to take the expected colour before
 * reading any field, because the program updates asynchronously.
 */
#include "tests/e2e/app/TincturoSession.h"

#include "tests/e2e/support/ScreenPixels.h"

#include <X11/keysym.h>

namespace {

using namespace MainLayout;

class PickingE2eTest : public ::testing::Test {
  protected:
    // Every test needs a usable session; a failed check here stops the test before it touches the
    // display.
    void SetUp() override { ASSERT_TRUE(session_.Ready()); }

    struct Field {
        const char* name;
        ClientRect edit;
        std::string text;
    };
    // Copies each listed edit and compares it with its expected text, tagging any mismatch with
    // the field's name; all fields are checked even after one fails.
    void ExpectFields(const std::vector<Field>& fields) {
        for (const Field& field : fields) {
            EXPECT_EQ(session_.CopyEdit(field.edit), field.text) << field.name;
        }
    }

    TincturoSession session_;
};

TEST_F(PickingE2eTest, DraggingTheSwatchOntoTheDesktopPicksItsColor) {
    // Paints the desktop a known solid colour before the program starts, so the sampled value is
    // known in advance.
    ASSERT_EQ(session_.Server().RunProgram({"xsetroot", "-solid", "#123456"}), 0);
    ASSERT_TRUE(session_.Start());
    ASSERT_TRUE(session_.WaitUntilShown());
    const ClientPoint swatchFace = kSwatch.At(5, 4);

    session_.MoveTo(kSwatch.Centre());
    session_.Input().Press();
    // Onto the bare desktop, well away from the centred window.
    session_.Input().MoveTo(10, 10);
    // The swatch previews what lies under the pointer once the sampling timer has ticked.
    ASSERT_TRUE(session_.WaitForPixel(swatchFace, 0x123456));
    session_.Input().Release();

    // Releasing commits the sample: colorbox2 takes it, 0x12, 0x34 and 0x56 read as 18, 52 and 86,
    // and the delphi code lists the bytes blue first behind a zero byte.
    EXPECT_TRUE(session_.WaitForPixel(kColorBox2.Centre(), 0x123456));
    EXPECT_TRUE(session_.WaitForPixel(swatchFace, Colors::kBlack)) << "the swatch goes back";
    ExpectFields({{"html", kHtml, "#123456"},
                  {"r", kRed, "18"},
                  {"g", kGreen, "52"},
                  {"b", kBlue, "86"},
                  {"delphi", kDelphi, "$00563412"}});
}

TEST_F(PickingE2eTest, ClickingTheStripPicksThePixelUnderThePointer) {
    ASSERT_TRUE(session_.Start());
    ASSERT_TRUE(session_.WaitUntilShown());
    // Two spectrum pixels and the silver border: a click takes the border as it is, though
    // the preview shows it white.
    for (const ClientPoint spot : {kStrip.At(60, 6), kStrip.At(180, 12), kStrip.At(0, 9)}) {
        // The expected colour is read from the screen before the click, so the test need not know
        // what the strip contains.
        const std::optional<std::uint32_t> shown = session_.PixelAt(spot);
        ASSERT_TRUE(shown);
        session_.Click(spot);
        EXPECT_TRUE(session_.WaitForPixel(kColorBox2.Centre(), *shown));
        EXPECT_EQ(session_.CopyEdit(kHtml), PixelText(*shown))
            << "strip +" << spot.x - kStrip.x << ",+" << spot.y - kStrip.y;
        EXPECT_EQ(session_.CopyEdit(kGreen), std::to_string(*shown >> 8 & 0xFF));
    }
}

TEST_F(PickingE2eTest, RightArrowStepsTheFocusedRedSlider) {
    ASSERT_TRUE(session_.Start());
    ASSERT_TRUE(session_.WaitUntilShown());
    // Red holds focus at start, so one Right moves black to 0x010000 without any Tab.
    ASSERT_TRUE(session_.Input().Tap(XK_Right));
    EXPECT_TRUE(session_.WaitForPixel(kColorBox2.Centre(), 0x010000));
    ExpectFields({{"html", kHtml, "#010000"}, {"r", kRed, "1"}});
}

} // namespace
