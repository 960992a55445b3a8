/*
 * Runs the program end to end on an X server and checks where it opens, what it draws, its first
 * field texts, its Tab order, its hint timing, its minimise and restore behaviour, how it exits
 * and how it scales at double density. Each fixture test starts a fresh session, launches the
 * program and waits for it to show. It then reads window geometry through Xlib, pixels through
 * screen snapshots, and text through the session's copy helpers. The no-display test skips the
 * fixture and runs the binary to completion. Every check waits against a deadline, because the
 * program reacts asynchronously.
 */
#include "tests/e2e/app/TincturoSession.h"

#include "tests/e2e/support/ChildProcess.h"
#include "tests/e2e/support/ScreenPixels.h"
#include "tests/e2e/support/WaitUntil.h"

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace MainLayout;
using Clock = std::chrono::steady_clock;

// The WM_STATE value the ICCCM defines for a minimised window; results of WmStateOf are compared
// with it.
constexpr long kIconicState = 3;
// How far JPEG coding may move a channel of the strip's picture.
constexpr unsigned kJpegDrift = 6;

class SpineE2eTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(session_.Ready()); }

    // The outer frame (client area plus the window manager's decorations) sits in the middle of
    // the screen, per axis.
    void ExpectCentred() {
        Display* x = session_.X();
        const std::optional<ManagedFrame> frame = ManagedFrameOf(x, session_.MainWindow());
        ASSERT_TRUE(frame) << "the window manager set no frame extents";
        const std::optional<WindowBox> client = RootBox(x, session_.MainWindow());
        ASSERT_TRUE(client);
        EXPECT_EQ(client->width, kClientWidth);
        EXPECT_EQ(client->height, kClientHeight);
        // The outer size adds the frame extents to the client size, and the outer top-left is the
        // client origin minus the left and top extents. Were the screen 1000 wide and the outer
        // width 302, the frame's left edge must be at 349; integer division rounds odd margins
        // down.
        const int outerWidth = client->width + static_cast<int>(frame->left + frame->right);
        const int outerHeight = client->height + static_cast<int>(frame->top + frame->bottom);
        EXPECT_EQ(client->x - frame->left, (TincturoSession::kScreenWidth - outerWidth) / 2);
        EXPECT_EQ(client->y - frame->top, (TincturoSession::kScreenHeight - outerHeight) / 2);
    }

    TincturoSession session_;
};

TEST_F(SpineE2eTest, OpensCentredOnTheScreen) {
    ASSERT_TRUE(session_.Start());
    ASSERT_TRUE(session_.WaitUntilShown());
    ExpectCentred();
}

TEST_F(SpineE2eTest, DrawsEveryAreaAtItsPlace) {
    ASSERT_TRUE(session_.Start());
    ASSERT_TRUE(session_.WaitUntilShown());
    const RootPoint origin = session_.ToRoot({0, 0});
    // Takes one snapshot of the client area in root coordinates; at() shifts client points by the
    // window's root origin and prints pixels as text, so failures show readable colours.
    const RootSnapshot shot(session_.X(), origin.x, origin.y, kClientWidth, kClientHeight);
    ASSERT_TRUE(shot.Valid());
    const auto at = [&](ClientPoint p) {
        return PixelText(shot.At(origin.x + p.x, origin.y + p.y));
    };
    const std::string face = PixelText(Colors::kBtnFace);
    const std::string black = PixelText(Colors::kBlack);
    const std::string white = PixelText(Colors::kWhite);
    const std::string silver = PixelText(Colors::kSilver);

    EXPECT_EQ(at(kFormBackground), face);
    EXPECT_EQ(at(kGroupBoxBackground), face);

    // colorbox2: a one-pixel black outline round a white face, with background right outside.
    const ClientRect& box = kColorBox2;
    for (const ClientPoint corner :
         {box.At(0, 0), box.At(box.width - 1, 0), box.At(0, box.height - 1),
          box.At(box.width - 1, box.height - 1), box.At(box.width / 2, 0)}) {
        EXPECT_EQ(at(corner), black) << "colorbox2 outline at " << corner.x << "," << corner.y;
    }
    for (const ClientPoint inside :
         {box.At(1, 1), box.At(box.width - 2, box.height - 2), box.Centre()}) {
        EXPECT_EQ(at(inside), white) << "colorbox2 face at " << inside.x << "," << inside.y;
    }
    // One pixel past the outline on either side must be plain background, so the box is neither
    // wider nor shifted.
    EXPECT_EQ(at(box.At(-1, box.height / 2)), face);
    EXPECT_EQ(at(box.At(box.width, box.height / 2)), face);

    // The sampling swatch: black throughout (its bottom row is left out: the "drag" label
    // below it may touch it).
    for (int y = 0; y < kSwatch.height - 1; ++y) {
        for (int x = 0; x < kSwatch.width; ++x) {
            ASSERT_EQ(at(kSwatch.At(x, y)), black) << "swatch at +" << x << ",+" << y;
        }
    }
    // Background left, right and above the swatch bounds it on three sides; below stays unchecked
    // for the label reason given above.
    EXPECT_EQ(at(kSwatch.At(-1, 4)), face);
    EXPECT_EQ(at(kSwatch.At(kSwatch.width, 4)), face);
    EXPECT_EQ(at(kSwatch.At(10, -1)), face);

    // The strip: 233 columns from silver border to silver border, background on either side.
    // Inside the two silver columns and rows, the picture's black frame (JPEG leaves it a few
    // steps off black): picture column 2 lands on column 2, and column 197 on column 230, two
    // silver columns from either end.
    const int middleRow = kStrip.height / 2;
    // Counts a pixel as black when every channel is at most kJpegDrift, that is 0 to 6.
    const auto nearBlack = [&](ClientPoint p) {
        const std::uint32_t rgb = shot.At(origin.x + p.x, origin.y + p.y);
        return (rgb >> 16 & 0xFF) <= kJpegDrift && (rgb >> 8 & 0xFF) <= kJpegDrift &&
               (rgb & 0xFF) <= kJpegDrift;
    };
    EXPECT_EQ(at(kStrip.At(-1, middleRow)), face);
    EXPECT_EQ(at(kStrip.At(0, middleRow)), silver);
    EXPECT_EQ(at(kStrip.At(1, middleRow)), silver);
    EXPECT_TRUE(nearBlack(kStrip.At(2, middleRow)))
        << "the frame's left column: " << at(kStrip.At(2, middleRow));
    EXPECT_TRUE(nearBlack(kStrip.At(kStrip.width - 3, middleRow)))
        << "the frame's right column: " << at(kStrip.At(kStrip.width - 3, middleRow));
    EXPECT_EQ(at(kStrip.At(kStrip.width - 2, middleRow)), silver);
    EXPECT_EQ(at(kStrip.At(kStrip.width - 1, middleRow)), silver);
    EXPECT_EQ(at(kStrip.At(kStrip.width, middleRow)), face);
    // Column 100 checks the frame vertically: silver on row 1, the near-black frame on row 2, and
    // silver again two rows from the bottom.
    EXPECT_EQ(at(kStrip.At(100, 1)), silver);
    EXPECT_TRUE(nearBlack(kStrip.At(100, 2))) << "the frame's top row: " << at(kStrip.At(100, 2));
    EXPECT_EQ(at(kStrip.At(100, kStrip.height - 2)), silver);
    // A pixel in the middle of the strip must be saturated, with its highest and lowest channels
    // more than 96 apart. For example, 0x20E040 spreads 0xE0 − 0x20 = 192, while any grey spreads
    // 0.
    const std::uint32_t hue =
        shot.At(origin.x + kStrip.At(100, middleRow).x, origin.y + kStrip.At(100, middleRow).y);
    const int channels[] = {int(hue >> 16 & 0xFF), int(hue >> 8 & 0xFF), int(hue & 0xFF)};
    const auto [low, high] = std::minmax({channels[0], channels[1], channels[2]});
    EXPECT_GT(high - low, 96) << "a spectrum pixel should be a strong colour, not "
                              << PixelText(hue);
}

TEST_F(SpineE2eTest, FieldsStartWithTheCodesOfBlack) {
    ASSERT_TRUE(session_.Start());
    ASSERT_TRUE(session_.WaitUntilShown());
    // Black starts as the name clBlack in the delphi field, not as the $00BBGGRR code the field
    // shows later.
    const struct {
        const char* name;
        ClientRect edit;
        std::string text;
    } fields[] = {
        {"html", kHtml, "#000000"}, {"delphi", kDelphi, "clBlack"},
        {"r", kRed, "0"},           {"g", kGreen, "0"},
        {"b", kBlue, "0"},
    };
    for (const auto& field : fields) {
        EXPECT_EQ(session_.CopyEdit(field.edit), field.text) << field.name;
    }
}

TEST_F(SpineE2eTest, TabVisitsSlidersThenFieldsThenWrapsAround) {
    ASSERT_TRUE(session_.Start());
    ASSERT_TRUE(session_.WaitUntilShown());
    FakeInput& input = session_.Input();
    const ClientPoint current = kColorBox2.Centre();
    // Each slider, focused in turn, takes a different number of steps: the colour tells which
    // one moved.
    const struct {
        int rightPresses;
        std::uint32_t color;
    } sliders[] = {{1, 0x010000}, {2, 0x010200}, {3, 0x010203}};
    for (std::size_t i = 0; i < std::size(sliders); ++i) {
        if (i > 0) {
            ASSERT_TRUE(input.Tap(XK_Tab));
        }
        for (int press = 0; press < sliders[i].rightPresses; ++press) {
            ASSERT_TRUE(input.Tap(XK_Right));
        }
        ASSERT_TRUE(session_.WaitForPixel(current, sliders[i].color)) << "slider " << i;
    }
    // A field reached by Tab has all its text selected: Ctrl+C alone copies it.
    for (const std::string text : {"#010203", "$00030201", "1", "2", "3"}) {
        ASSERT_TRUE(input.Tap(XK_Tab));
        EXPECT_EQ(session_.CopyFocused(), text);
    }
    // After the last field, Tab is back on the red slider.
    ASSERT_TRUE(input.Tap(XK_Tab));
    ASSERT_TRUE(input.Tap(XK_Right));
    // One Right on red takes it from 1 to 2, giving 0x020203; with any other focus this colour
    // would not appear.
    EXPECT_TRUE(session_.WaitForPixel(current, 0x020203));
}

TEST_F(SpineE2eTest, SwatchHintShowsAfterARestAndHidesOnItsOwn) {
    ASSERT_TRUE(session_.Start());
    ASSERT_TRUE(session_.WaitUntilShown());
    Display* x = session_.X();
    ASSERT_TRUE(ViewablePopups(x).empty());

    session_.MoveTo(kSwatch.Centre());
    // Timing counts from the pointer's arrival, and the popup list must still be empty right after
    // it, so the hint is delayed.
    const auto rested = Clock::now();
    const RootPoint pointer = session_.ToRoot(kSwatch.Centre());
    EXPECT_TRUE(ViewablePopups(x).empty()) << "the hint must wait for the pointer to rest";

    std::vector<Window> popups;
    // The assignment inside the predicate keeps the last popups found for use after the wait.
    ASSERT_TRUE(WaitUntil([&] { return !(popups = ViewablePopups(x)).empty(); }, 1500))
        << "no hint within 1.5 s of resting on the swatch";
    const auto shown = Clock::now();
    ASSERT_EQ(popups.size(), 1u);
    const std::optional<WindowBox> hint = RootBox(x, popups[0]);
    ASSERT_TRUE(hint);
    // The hint's top-left must lie within 32 pixels of the pointer horizontally, and 0 to 40
    // pixels below it.
    EXPECT_NEAR(hint->x, pointer.x, 32) << "the hint shows near the pointer";
    EXPECT_GE(hint->y, pointer.y);
    EXPECT_LE(hint->y, pointer.y + 40);

    // The hide deadline counts from the rest, not from when the hint appeared. If 900 ms have
    // already passed, the wait gets about 3100 ms.
    const auto left = std::chrono::milliseconds(4000) - (Clock::now() - rested);
    ASSERT_TRUE(WaitUntil(
        [&] { return ViewablePopups(x).empty(); },
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count())))
        << "the hint did not hide by itself within 4 s of the rest";
    const auto shownFor = Clock::now() - shown;
    // With the deadline above, the hint must stay shown at least 2 s yet be gone within 4 s of the
    // rest.
    EXPECT_GE(shownFor, std::chrono::milliseconds(2000)) << "the hint hid too soon";
}

TEST_F(SpineE2eTest, MaximizedStartShowsTheDecoratedPanel) {
    ASSERT_TRUE(session_.Start({"-maximized"}));
    ASSERT_TRUE(session_.WaitUntilShown());
    // Waits for the title strip's face colour as the sign that the panel has been painted, before
    // reading single pixels.
    EXPECT_TRUE(session_.WaitForPixel(kTitleStripFace, Colors::kTitleStrip));
    // Shape1's outline shows in the column right of `main` and the row below it.
    EXPECT_EQ(session_.PixelAt({kShape.Right(), kShape.y + 100}), Colors::kBlack);
    EXPECT_EQ(session_.PixelAt({kShape.x + 100, kShape.Bottom()}), Colors::kBlack);
    // The maximised client area reaches beyond the panel.
    const std::optional<WindowBox> client = RootBox(session_.X(), session_.MainWindow());
    ASSERT_TRUE(client);
    EXPECT_GT(client->width, kShape.Right());
    EXPECT_GT(client->height, kShape.Bottom());
}

TEST_F(SpineE2eTest, IconicStartWaitsMinimisedThenShowsCentred) {
    ASSERT_TRUE(session_.Start({"-iconic"}));
    Display* x = session_.X();
    // With -iconic, the window manager must record IconicState and the window must not be viewable
    // before it is ever activated.
    EXPECT_TRUE(
        WaitUntil([&] { return WmStateOf(x, session_.MainWindow()) == kIconicState; }, kStartMs))
        << "WM_STATE is not IconicState";
    EXPECT_FALSE(IsOnScreen(x, session_.MainWindow()));

    // Activation must show the window at the same centred place a normal start uses.
    RequestActivation(x, session_.MainWindow());
    ASSERT_TRUE(session_.WaitUntilShown());
    ExpectCentred();
}

// Unmapped, the window loses its pixels; mapped again it must know it shows, and paint.
TEST_F(SpineE2eTest, MinimisedAndRestoredTheWindowIsPaintedAgain) {
    ASSERT_TRUE(session_.Start());
    ASSERT_TRUE(session_.WaitUntilShown());
    Display* x = session_.X();
    // XIconifyWindow only queues the request; XFlush sends it so the window manager acts on it
    // while the test waits.
    XIconifyWindow(x, session_.MainWindow(), DefaultScreen(x));
    XFlush(x);
    ASSERT_TRUE(
        WaitUntil([&] { return WmStateOf(x, session_.MainWindow()) == kIconicState; }, kStartMs))
        << "the window manager did not minimise the window";
    ASSERT_FALSE(IsOnScreen(x, session_.MainWindow()));

    RequestActivation(x, session_.MainWindow());
    EXPECT_TRUE(session_.WaitUntilShown());
}

TEST_F(SpineE2eTest, ClosingThroughTheWindowManagerEndsWithStatusZero) {
    ASSERT_TRUE(session_.Start());
    ASSERT_TRUE(session_.WaitUntilShown());
    RequestClose(session_.X(), session_.MainWindow());
    // The session log is printed on failure, to show why the exit status was not zero or the
    // program did not end.
    EXPECT_EQ(session_.WaitForExit(), 0) << session_.Log();
}

TEST(NoDisplayE2eTest, ExitsWithAMessageOnStandardError) {
    // Runs the binary directly with DISPLAY given in the second list, for at most kStartMs; an
    // empty status means the run had not ended.
    const FinishedRun run = RunToEnd({TINCTURO_BINARY}, {"DISPLAY"}, kStartMs);
    const std::optional<int>& status = run.status;
    ASSERT_TRUE(status) << "still running without a display";
    EXPECT_NE(*status, 0);
    // A status of 128 or more is read as death by a signal, so the program must end with a nonzero
    // code of its own and mention DISPLAY.
    EXPECT_LT(*status, 128) << "ended by a signal";
    EXPECT_NE(run.output.find("DISPLAY"), std::string::npos) << "it said: " << run.output;
}

// At 192 pixels per inch the line height doubles, and with it every size and position.
TEST_F(SpineE2eTest, DoubleDensityDoublesTheWholeWindow) {
    // The process id in the file name keeps concurrent runs from sharing one file in the temp
    // directory.
    const std::string resources =
        (std::filesystem::temp_directory_path() / ("tincturo-dpi-" + std::to_string(getpid())))
            .string();
    // The temporary stream closes at the end of the statement, flushing the line to disk before
    // xrdb reads it.
    std::ofstream(resources) << "Xft.dpi: 192\n";
    // xrdb merges the setting into the server's resources before the program starts. The file is
    // removed before the status is checked, so a failed merge leaves no file behind.
    const int merged = session_.Server().RunProgram({"xrdb", "-merge", resources});
    std::filesystem::remove(resources);
    ASSERT_EQ(merged, 0) << session_.Log();

    ASSERT_TRUE(session_.Start());
    ASSERT_TRUE(
        WaitUntil([&] { return IsOnScreen(session_.X(), session_.MainWindow()); }, kStartMs));
    const std::optional<WindowBox> client = RootBox(session_.X(), session_.MainWindow());
    ASSERT_TRUE(client);
    EXPECT_EQ(client->width, 2 * kClientWidth);
    EXPECT_EQ(client->height, 2 * kClientHeight);
    // colorbox2 at twice its place: the outline's corner black, its face white.
    const ClientPoint corner{2 * kColorBox2.x, 2 * kColorBox2.y};
    EXPECT_TRUE(session_.WaitForPixel(corner, Colors::kBlack, None, kStartMs));
    EXPECT_TRUE(session_.WaitForPixel({corner.x + 4, corner.y + 4}, Colors::kWhite));
    // Two pixels left of the doubled corner and four down lie outside the box, on plain
    // background.
    EXPECT_TRUE(session_.WaitForPixel({corner.x - 2, corner.y + 4}, Colors::kBtnFace));
}

} // namespace
