#include "tests/e2e/app/TincturoSession.h"

#include "about/ProductTexts.h"

#include "tests/e2e/support/RootMessageWatcher.h"
#include "tests/e2e/support/WaitUntil.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace MainLayout;

// The chrome lives on the decorated panel, which shows only in the maximised window.
class ChromeE2eTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(session_.Ready()); }

    void StartMaximized(const std::vector<std::string>& envChanges = {}) {
        ASSERT_TRUE(session_.Start({"-maximized"}, envChanges));
        ASSERT_TRUE(session_.WaitUntilShown());
        ASSERT_TRUE(session_.WaitForPixel(kTitleStripFace, Colors::kTitleStrip, None, kStartMs));
    }

    // Clicks "About" and waits until the About window is on the screen and painted.
    Window OpenAbout() {
        session_.Click(kAboutButton.Centre());
        Window about = None;
        const bool shown = WaitUntil(
            [&] {
                about = session_.FindAboutWindow();
                return about != None && IsOnScreen(session_.X(), about);
            },
            kReactMs);
        if (!shown) {
            ADD_FAILURE() << "the About window did not show";
            return None;
        }
        EXPECT_TRUE(
            session_.WaitForPixel(AboutLayout::kTitleStripFace, Colors::kTitleStrip, about));
        return about;
    }

    bool AboutShown() {
        const Window about = session_.FindAboutWindow();
        return about != None && IsOnScreen(session_.X(), about);
    }

    TincturoSession session_;
};

TEST_F(ChromeE2eTest, AboutOpensCentredHidesOnOkayAndReopensInPlace) {
    ASSERT_NO_FATAL_FAILURE(StartMaximized());
    const int left = (TincturoSession::kScreenWidth - AboutLayout::kClientWidth) / 2;
    const int top = (TincturoSession::kScreenHeight - AboutLayout::kClientHeight) / 2;

    Window about = OpenAbout();
    ASSERT_NE(about, None);
    std::optional<WindowBox> box = RootBox(session_.X(), about);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->x, left);
    EXPECT_EQ(box->y, top);
    EXPECT_EQ(box->width, AboutLayout::kClientWidth);
    EXPECT_EQ(box->height, AboutLayout::kClientHeight);
    // Borderless: the window manager adds nothing round it.
    const std::optional<ManagedFrame> frame = ManagedFrameOf(session_.X(), about);
    if (frame) {
        EXPECT_EQ(frame->left + frame->right + frame->top + frame->bottom, 0);
    }

    session_.Click(AboutLayout::kOkayButton.Centre(), about);
    EXPECT_TRUE(WaitUntil([&] { return !AboutShown(); }, kReactMs)) << "Okay did not hide it";

    about = OpenAbout();
    ASSERT_NE(about, None);
    box = RootBox(session_.X(), about);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->x, left);
    EXPECT_EQ(box->y, top);
}

// The program learns where the window manager put a window only from the events it is sent;
// the program keeps that place and shows the window there again.
TEST_F(ChromeE2eTest, AnAboutWindowMovedByTheWindowManagerReopensWhereItWasLeft) {
    ASSERT_NO_FATAL_FAILURE(StartMaximized());
    Window about = OpenAbout();
    ASSERT_NE(about, None);
    Display* x = session_.X();
    const std::optional<WindowBox> opened = RootBox(x, about);
    ASSERT_TRUE(opened);
    // A move asked of the window manager, as a pager or a script would ask it.
    XMoveWindow(x, about, opened->x - 97, opened->y + 61);
    XFlush(x);
    std::optional<WindowBox> moved;
    ASSERT_TRUE(WaitUntil(
        [&] {
            moved = RootBox(x, about);
            return moved && (moved->x != opened->x || moved->y != opened->y);
        },
        kReactMs))
        << "the window manager did not move the About window";
    // The window manager's last notices of the move are read before Okay is.
    ASSERT_TRUE(session_.WaitForPixel(AboutLayout::kTitleStripFace, Colors::kTitleStrip, about));

    session_.Click(AboutLayout::kOkayButton.Centre(), about);
    ASSERT_TRUE(WaitUntil([&] { return !AboutShown(); }, kReactMs)) << "Okay did not hide it";
    about = OpenAbout();
    ASSERT_NE(about, None);
    const std::optional<WindowBox> reopened = RootBox(x, about);
    ASSERT_TRUE(reopened);
    EXPECT_EQ((RootPoint{reopened->x, reopened->y}), (RootPoint{moved->x, moved->y}));
}

TEST_F(ChromeE2eTest, DraggingTheAboutIconMovesOnlyTheAboutWindow) {
    ASSERT_NO_FATAL_FAILURE(StartMaximized());
    const Window about = OpenAbout();
    ASSERT_NE(about, None);
    Display* x = session_.X();
    const std::optional<WindowBox> aboutBefore = RootBox(x, about);
    const std::optional<WindowBox> mainBefore = RootBox(x, session_.MainWindow());
    ASSERT_TRUE(aboutBefore && mainBefore);

    const RootPoint press = session_.ToRoot(AboutLayout::kIconCentre, about);
    FakeInput& input = session_.Input();
    input.MoveTo(press.x, press.y);
    input.Press();
    // The first movement with the button down asks the window manager to move the window from
    // where the pointer is then. Further movements wait for that request: the program would
    // see them merged into one.
    RootMessageWatcher moveRequests(session_.Server().DisplayName(), "_NET_WM_MOVERESIZE");
    ASSERT_TRUE(moveRequests.Connected());
    const RootPoint dragStart{press.x + 4, press.y + 3};
    input.MoveTo(dragStart.x, dragStart.y);
    const std::optional<XClientMessageEvent> request = moveRequests.Next(kReactMs);
    if (!request) {
        input.Release();
        FAIL() << "the program did not ask the window manager to move the window";
    }
    EXPECT_EQ(request->window, about);
    EXPECT_EQ(
        (RootPoint{static_cast<int>(request->data.l[0]), static_cast<int>(request->data.l[1])}),
        dragStart);

    const RootPoint dragEnd{press.x + 40, press.y + 30};
    const RootPoint expected{aboutBefore->x + dragEnd.x - dragStart.x,
                             aboutBefore->y + dragEnd.y - dragStart.y};
    // The window manager takes over at a moment of its choosing and follows only the movements
    // it sees after that: keep moving about the end point until the window has arrived there.
    const bool followed = WaitUntil(
        [&] {
            input.MoveTo(dragEnd.x + 1, dragEnd.y);
            input.MoveTo(dragEnd.x, dragEnd.y);
            const std::optional<WindowBox> now = RootBox(x, about);
            return now && RootPoint{now->x, now->y} == expected;
        },
        kReactMs);
    input.Release();
    EXPECT_TRUE(followed) << "the About window did not follow the pointer";
    EXPECT_TRUE(WaitUntil(
        [&] { return !PointerGrabbedByAnotherClient(session_.Server().DisplayName()); }, kReactMs))
        << "the drag did not end with the button";

    const std::optional<WindowBox> aboutAfter = RootBox(x, about);
    const std::optional<WindowBox> mainAfter = RootBox(x, session_.MainWindow());
    ASSERT_TRUE(aboutAfter && mainAfter);
    EXPECT_EQ((RootPoint{aboutAfter->x, aboutAfter->y}), expected);
    EXPECT_EQ((RootPoint{mainAfter->x, mainAfter->y}), (RootPoint{mainBefore->x, mainBefore->y}))
        << "the main window moved";
}

TEST_F(ChromeE2eTest, ExitEndsTheProgramWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(StartMaximized());
    session_.Click(kExitButton.Centre());
    EXPECT_EQ(session_.WaitForExit(), 0) << session_.Log();
}

TEST_F(ChromeE2eTest, CloseCrossEndsTheProgramWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(StartMaximized());
    session_.Click(kCloseCross.Centre());
    EXPECT_EQ(session_.WaitForExit(), 0) << session_.Log();
}

TEST_F(ChromeE2eTest, PseudoButtonsLookPressedWhileHeld) {
    ASSERT_NO_FATAL_FAILURE(StartMaximized());
    const struct {
        const char* name;
        ClientRect button;
    } buttons[] = {{"About", kAboutButton}, {"Exit", kExitButton}};
    for (const auto& [name, b] : buttons) {
        SCOPED_TRACE(name);
        const ClientPoint corner = b.At(0, 0);
        const ClientPoint inner = b.At(1, 1);
        const ClientPoint innerFar = b.At(b.width - 2, b.height - 2);
        const ClientPoint far = b.At(b.width - 1, b.height - 1);
        // Released: one raised ring round the face.
        EXPECT_TRUE(session_.WaitForPixel(corner, Colors::kBtnHighlight));
        EXPECT_TRUE(session_.WaitForPixel(inner, Colors::kBtnFace));
        EXPECT_TRUE(session_.WaitForPixel(far, Colors::kBtnShadow));

        session_.MoveTo(b.Centre());
        session_.Input().Press();
        // Held: the raised ring, then a sunken one inside it.
        EXPECT_TRUE(session_.WaitForPixel(inner, Colors::kBtnShadow));
        EXPECT_TRUE(session_.WaitForPixel(corner, Colors::kBtnHighlight));
        EXPECT_TRUE(session_.WaitForPixel(innerFar, Colors::kBtnHighlight));
        EXPECT_TRUE(session_.WaitForPixel(far, Colors::kBtnShadow));

        // Let go off the button: it looks released again, and nothing was clicked.
        session_.MoveTo(kFormBackground);
        session_.Input().Release();
        EXPECT_TRUE(session_.WaitForPixel(inner, Colors::kBtnFace));
    }
    EXPECT_FALSE(AboutShown());
    EXPECT_FALSE(session_.WaitForExit(0).has_value()) << "the program ended";
}

TEST_F(ChromeE2eTest, WebAddressGoesToTheDesktopOpenerAndAboutStaysOpen) {
    char dir[] = "/tmp/tincturo-e2e-opener-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = dir;
    const std::string record = folder + "/opened";
    {
        std::ofstream script(folder + "/xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record << ".part' && mv '" << record
               << ".part' '" << record << "'\n";
    }
    ASSERT_EQ(chmod((folder + "/xdg-open").c_str(), 0755), 0);
    const char* path = std::getenv("PATH");
    ASSERT_NO_FATAL_FAILURE(
        StartMaximized({"PATH=" + folder + ":" + (path != nullptr ? path : "/usr/bin:/bin")}));

    const Window about = OpenAbout();
    ASSERT_NE(about, None);
    session_.Click(AboutLayout::kWebAddress.Centre(), about);
    const bool opened = WaitUntil([&] { return std::filesystem::exists(record); }, kReactMs);
    std::ifstream in(record);
    std::stringstream arguments;
    arguments << in.rdbuf();
    std::filesystem::remove_all(folder);

    ASSERT_TRUE(opened) << "xdg-open was not run";
    EXPECT_EQ(arguments.str(), std::string(ProductTexts::kWebAddress) + "\n");
    EXPECT_TRUE(AboutShown()) << "the About window closed";
}

TEST_F(ChromeE2eTest, EscapeClosesNeitherWindow) {
    ASSERT_NO_FATAL_FAILURE(StartMaximized());
    ASSERT_TRUE(session_.Input().Tap(XK_Escape));
    const Window about = OpenAbout();
    ASSERT_NE(about, None);
    ASSERT_TRUE(session_.Input().Tap(XK_Escape));
    // Nothing to wait for when nothing happens: give both keys time to arrive, then look.
    EXPECT_FALSE(session_.WaitForExit(1000).has_value()) << "Escape ended the program";
    EXPECT_TRUE(IsOnScreen(session_.X(), session_.MainWindow()));
    EXPECT_TRUE(AboutShown()) << "Escape hid the About window";
}

// Restored from maximised, the window is of fixed size again, as the window manager sees it.
TEST_F(ChromeE2eTest, RestoringFromMaximisedFixesTheDesignedSizeAgain) {
    ASSERT_NO_FATAL_FAILURE(StartMaximized());
    Display* x = session_.X();
    const Window window = session_.MainWindow();
    // What a user's click on the title bar's restore button asks of the window manager.
    XEvent restore{};
    restore.xclient.type = ClientMessage;
    restore.xclient.window = window;
    restore.xclient.message_type = XInternAtom(x, "_NET_WM_STATE", False);
    restore.xclient.format = 32;
    restore.xclient.data.l[0] = 0; // remove
    restore.xclient.data.l[1] =
        static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    restore.xclient.data.l[2] =
        static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    restore.xclient.data.l[3] = 2; // from a pager, as a user's action
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &restore);
    XFlush(x);

    const auto sizeLimits = [&]() -> std::optional<std::array<int, 4>> {
        XSizeHints hints{};
        long supplied = 0;
        if (!XGetWMNormalHints(x, window, &hints, &supplied) ||
            (hints.flags & (PMinSize | PMaxSize)) != (PMinSize | PMaxSize)) {
            return std::nullopt;
        }
        return std::array<int, 4>{hints.min_width, hints.min_height, hints.max_width,
                                  hints.max_height};
    };
    const std::array<int, 4> fixed{kClientWidth, kClientHeight, kClientWidth, kClientHeight};
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::optional<WindowBox> box = RootBox(x, window);
            return box && box->width == kClientWidth && box->height == kClientHeight &&
                   sizeLimits() == fixed;
        },
        kReactMs))
        << "size " << (RootBox(x, window) ? RootBox(x, window)->width : -1) << " x "
        << (RootBox(x, window) ? RootBox(x, window)->height : -1);
}

// With no window manager to hand the move to, the program moves the window itself while the
// button is down.
TEST_F(ChromeE2eTest, WithoutAWindowManagerTheIconDragMovesTheWindowItself) {
    ASSERT_NO_FATAL_FAILURE(StartMaximized());
    const Window about = OpenAbout();
    ASSERT_NE(about, None);
    session_.Server().StopWindowManager();
    Display* x = session_.X();
    std::optional<WindowBox> before;
    // Its frame gone, the window goes back to the root where the frame had it.
    ASSERT_TRUE(WaitUntil(
        [&] {
            before = RootBox(x, about);
            return before && IsOnScreen(x, about);
        },
        kReactMs));

    const RootPoint press = session_.ToRoot(AboutLayout::kIconCentre, about);
    FakeInput& input = session_.Input();
    input.MoveTo(press.x, press.y);
    input.Press();
    const auto positionNow = [&]() -> std::optional<RootPoint> {
        const std::optional<WindowBox> now = RootBox(x, about);
        return now ? std::optional<RootPoint>{RootPoint{now->x, now->y}} : std::nullopt;
    };
    // The move starts at whichever step the program sees first, and movements that arrive
    // together reach it as one: so the pointer keeps stepping (to and fro at the end) until the
    // window has moved, however the program's reads fall.
    const RootPoint unmoved{before->x, before->y};
    int step = 0;
    const bool moved = WaitUntil(
        [&] {
            const std::optional<RootPoint> now = positionNow();
            if (now && *now != unmoved) {
                return true;
            }
            step = step == 10 ? 9 : step + 1;
            input.MoveTo(press.x + 4 * step, press.y + 3 * step);
            XSync(x, False);
            return false;
        },
        kReactMs);
    if (!moved) {
        input.Release();
        FAIL() << "the About window did not move with the pointer";
    }
    // The pointer at its last step; the window's place once it has stopped there.
    input.MoveTo(press.x + 40, press.y + 30);
    XSync(x, False);
    std::optional<RootPoint> settled;
    const bool still = WaitUntil(
        [&] {
            const std::optional<RootPoint> first = positionNow();
            usleep(200 * 1000);
            settled = positionNow();
            return first && settled == first;
        },
        kReactMs);
    if (!still) {
        input.Release();
        FAIL() << "the About window did not come to rest";
    }
    // From there it follows the pointer exactly.
    input.MoveTo(press.x + 45, press.y + 35);
    input.MoveTo(press.x + 50, press.y + 40);
    XSync(x, False);
    const RootPoint expected{settled->x + 10, settled->y + 10};
    const bool followed = WaitUntil([&] { return positionNow() == expected; }, kReactMs);
    input.Release();
    const std::optional<RootPoint> seen = positionNow();
    EXPECT_TRUE(followed) << "the About window did not follow the pointer: expected " << expected.x
                          << "," << expected.y << ", at " << (seen ? seen->x : -1) << ","
                          << (seen ? seen->y : -1);

    // After the release the pointer moves alone.
    input.MoveTo(press.x + 80, press.y + 80);
    XSync(x, False);
    EXPECT_FALSE(WaitUntil([&] { return positionNow() != seen; }, 500))
        << "the window kept following after the release";
}

} // namespace
