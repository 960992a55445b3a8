// Picking colours on a Wayland desktop: the program under sway's XWayland, where the root cannot
// be read, with the desktop portal's front-end and our test back-end on a private bus.
#include "tests/e2e/wayland/WaylandSession.h"

#include "colour/ColorCodes.h"
#include "tests/e2e/support/IconProperty.h"
#include "tests/e2e/support/ScreenPixels.h"
#include "tests/e2e/support/WaitUntil.h"
#include "tests/e2e/support/WindowQueries.h"

#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using namespace MainLayout;

std::string ParentHandleOf(Window window) {
    char text[32];
    std::snprintf(text, sizeof text, "x11:%lx", window);
    return text;
}

// The codes the five edits show, as copied from them.
struct ShownCodes {
    std::optional<std::string> html, delphi, red, green, blue;
};

ShownCodes CopyCodes(WaylandSession& session) {
    return {session.CopyEdit(kHtml), session.CopyEdit(kDelphi), session.CopyEdit(kRed),
            session.CopyEdit(kGreen), session.CopyEdit(kBlue)};
}

void ExpectCodesOf(const ShownCodes& shown, TColor color) {
    const TRgb rgb = SplitColor(color);
    EXPECT_EQ(shown.html, ColorToHtmlCode(color));
    EXPECT_EQ(shown.delphi, ColorToDelphiCode(color));
    EXPECT_EQ(shown.red, ComponentToText(rgb.red));
    EXPECT_EQ(shown.green, ComponentToText(rgb.green));
    EXPECT_EQ(shown.blue, ComponentToText(rgb.blue));
}

std::uint32_t Rgb(TColor color) {
    const TRgb rgb = SplitColor(color);
    return static_cast<std::uint32_t>(rgb.red << 16 | rgb.green << 8 | rgb.blue);
}

class WaylandSwatchPickTest : public ::testing::TestWithParam<unsigned int> {};

// Any button on the swatch asks the portal; its colour becomes the pick with the exact codes,
// the small swatch stays black, and the press's own release does not pick again.
TEST_P(WaylandSwatchPickTest, APressOnTheSwatchPicksThePortalsColor) {
    WaylandSession session({"pick", "0.2", "0.4", "0.6"});
    ASSERT_TRUE(session.Ready());
    ASSERT_TRUE(session.Start());
    const TColor picked = MixColor(51, 102, 153);

    session.Click(kSwatch.Centre(), GetParam());

    ASSERT_TRUE(session.WaitForPixel(kColorBox2.Centre(), Rgb(picked))) << session.Log();
    EXPECT_EQ(session.PixelAt(kSwatch.Centre()), Colors::kBlack);
    ExpectCodesOf(CopyCodes(session), picked);
    EXPECT_EQ(session.Bus().PickParents(),
              std::vector<std::string>{ParentHandleOf(session.MainWindow())});
}

INSTANTIATE_TEST_SUITE_P(Buttons, WaylandSwatchPickTest, ::testing::Values(1u, 2u, 3u),
                         [](const ::testing::TestParamInfo<unsigned int>& info) {
                             return std::string(info.param == 1   ? "Left"
                                                : info.param == 2 ? "Middle"
                                                                  : "Right");
                         });

TEST(WaylandPickingTest, ACancelledPickChangesNothing) {
    WaylandSession session({"cancel"});
    ASSERT_TRUE(session.Ready());
    ASSERT_TRUE(session.Start());
    const ShownCodes before = CopyCodes(session);

    session.Click(kSwatch.Centre());
    ASSERT_TRUE(WaitUntil([&] { return session.Bus().PickParents().size() == 1; }, kWaylandReactMs))
        << session.Log();
    // The cancel travels back through the front-end; give it time to arrive and be handled.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    EXPECT_EQ(session.PixelAt(kColorBox2.Centre()), Colors::kWhite);
    EXPECT_EQ(session.PixelAt(kSwatch.Centre()), Colors::kBlack);
    const ShownCodes after = CopyCodes(session);
    EXPECT_EQ(after.html, before.html);
    EXPECT_EQ(after.delphi, before.delphi);
    EXPECT_EQ(after.red, before.red);
    EXPECT_EQ(after.green, before.green);
    EXPECT_EQ(after.blue, before.blue);
    EXPECT_FALSE(session.FindShownWindow("Tincturo")) << "an error box for a cancel";
}

// Without a portal the user is told why in the error box, and the program goes on working.
TEST(WaylandPickingTest, WithoutAPortalTheErrorBoxSaysWhyAndTheProgramGoesOn) {
    WaylandSession session({});
    ASSERT_TRUE(session.Ready());
    ASSERT_TRUE(session.Start());

    session.Click(kSwatch.Centre());
    Window box = None;
    ASSERT_TRUE(WaitUntil([&] { return (box = session.FindShownWindow("Tincturo")) != None; },
                          kWaylandReactMs))
        << session.Log();
    // The box offers the program's icon as the program's other windows do.
    EXPECT_TRUE(IconProperty(session.X(), box) == ProgramIconProperty())
        << "the error box offers another icon than the program's";

    // Return presses the box's OK.
    ASSERT_TRUE(session.Input().Tap(XK_Return));
    ASSERT_TRUE(
        WaitUntil([&] { return session.FindShownWindow("Tincturo") == None; }, kWaylandReactMs));
    // Still picking: a click on the strip.
    const ClientPoint spot = kStrip.At(60, 9);
    const std::optional<std::uint32_t> shown = session.PixelAt(spot);
    ASSERT_TRUE(shown);
    session.Click(spot);
    EXPECT_TRUE(session.WaitForPixel(kColorBox2.Centre(), *shown));
}

// The portal's front-end dies while its picker is open: the box says so at once (not after the
// pick's 5-minute limit), and the swatch asks again at the next press.
TEST(WaylandPickingTest, ThePortalDyingMidPickIsReportedAtOnceAndTheSwatchWorksAgain) {
    WaylandSession session({"silent"});
    ASSERT_TRUE(session.Ready());
    ASSERT_TRUE(session.Start());

    session.Click(kSwatch.Centre());
    ASSERT_TRUE(WaitUntil([&] { return session.Bus().PickHandles().size() == 1; }, kWaylandReactMs))
        << session.Log();
    session.Bus().KillFrontEnd();
    // "At once" against the pick's own limit, 300 s: a loaded machine may take seconds.
    ASSERT_TRUE(
        WaitUntil([&] { return session.FindShownWindow("Tincturo") != None; }, kWaylandReactMs))
        << "no word of the portal's end\n"
        << session.Log();
    // The compositor focuses the box a moment after showing it: a Return that comes first goes
    // to the window beneath, so press until the box takes one.
    bool closed = false;
    for (int attempt = 0; attempt < 5 && !closed; ++attempt) {
        ASSERT_TRUE(session.Input().Tap(XK_Return));
        closed = WaitUntil([&] { return session.FindShownWindow("Tincturo") == None; },
                           kWaylandReactMs / 5);
    }
    ASSERT_TRUE(closed) << "the box did not close on Return\n" << session.Log();

    // A new pick starts: with no portal left, its box comes at once, well before the 10 s a
    // portal that does not answer is given.
    session.Click(kSwatch.Centre());
    EXPECT_TRUE(WaitUntil([&] { return session.FindShownWindow("Tincturo") != None; }, 7000))
        << "the swatch is dead after the portal's end";
}

// The strip lies in our own window: hover shows, and a click picks, exactly the pixel shown.
TEST(WaylandPickingTest, AClickOnTheStripPicksThePixelShown) {
    WaylandSession session({"pick", "0", "0", "0"});
    ASSERT_TRUE(session.Ready());
    ASSERT_TRUE(session.Start());
    for (const ClientPoint spot : {kStrip.At(40, 9), kStrip.At(150, 4)}) {
        const std::optional<std::uint32_t> shown = session.PixelAt(spot);
        ASSERT_TRUE(shown);
        session.MoveTo(spot);
        // The preview follows the pointer.
        ASSERT_TRUE(session.WaitForPixel(kSwatch.Centre(), *shown));
        session.Click(spot);
        ASSERT_TRUE(session.WaitForPixel(kColorBox2.Centre(), *shown));
        const TColor color =
            MixColor(static_cast<int>(*shown >> 16), static_cast<int>(*shown >> 8 & 0xFF),
                     static_cast<int>(*shown & 0xFF));
        ExpectCodesOf(CopyCodes(session), color);
    }
    EXPECT_TRUE(session.Bus().PickParents().empty()) << "the strip asked the portal";
}

// The rest of the program as a user meets it on a Wayland desktop (maximised, to show the chrome).
class WaylandWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready());
        ASSERT_TRUE(session_.Start({"-maximized"}));
        ASSERT_TRUE(session_.WaitForPixel(kTitleStripFace, Colors::kTitleStrip))
            << "the maximised window's panel did not show";
    }

    WaylandSession session_{{}};
};

TEST_F(WaylandWindowsTest, SlidersMixAndAboutOpensAndHides) {
    // The red slider's right arrow: one step.
    session_.Click({8 + 8 + 65 - 4, 8 + 56 + 4});
    EXPECT_TRUE(session_.WaitForPixel(kColorBox2.Centre(), 0x010000));

    session_.Click(kAboutButton.Centre());
    Window about = None;
    ASSERT_TRUE(WaitUntil([&] { return (about = session_.FindShownWindow("About")) != None; },
                          kWaylandReactMs));
    EXPECT_TRUE(WaitUntil(
        [&] {
            return session_.PixelAt(AboutLayout::kTitleStripFace, about) == Colors::kTitleStrip;
        },
        kWaylandReactMs));
    // sway places the window after it maps it: aim once it has stayed put a while.
    std::optional<WindowBox> box;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::optional<WindowBox> before = RootBox(session_.X(), about);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            box = RootBox(session_.X(), about);
            return before && box && before->x == box->x && before->y == box->y;
        },
        kWaylandReactMs));
    session_.Input().Click(box->x + AboutLayout::kOkayButton.Centre().x,
                           box->y + AboutLayout::kOkayButton.Centre().y);
    EXPECT_TRUE(
        WaitUntil([&] { return session_.FindShownWindow("About") == None; }, kWaylandReactMs));
}

TEST_F(WaylandWindowsTest, ExitEndsTheProgram) {
    session_.Click(kExitButton.Centre());
    EXPECT_EQ(session_.WaitForExit(), 0) << session_.Log();
}

TEST_F(WaylandWindowsTest, TheCloseCrossEndsTheProgram) {
    session_.Click(kCloseCross.Centre());
    EXPECT_EQ(session_.WaitForExit(), 0) << session_.Log();
}

} // namespace
