/*
 * End-to-end checks of what the desktop relies on: the window manager's ping, the protocols each
 * window lists, the icon sizes in _NET_WM_ICON, and the command line. The fixture's
 * StartWithBothWindows starts the program maximised and opens About. SendPing then posts a ping
 * the way a window manager does, and AnswerTo reads the client messages that a RootMessageWatcher
 * sees at the root, matching them by the ping atom and the stamp. Each ping test creates its
 * watcher before it sends its first ping. The command-line tests run the binary to its end through
 * RunToEnd instead of through a session.
 */
#include "tests/e2e/app/TincturoSession.h"

#include "tests/e2e/support/ChildProcess.h"
#include "tests/e2e/support/IconProperty.h"
#include "tests/e2e/support/RootMessageWatcher.h"
#include "tests/e2e/support/WaitUntil.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// What the desktop around the program relies on: the window manager's liveness check, the
// icon sizes offered to task bars, and the command line that needs no display.
class DesktopIntegrationE2eTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(session_.Ready()); }

    // Started maximised, "About" opened: both windows exist and show.
    Window StartWithBothWindows() {
        // EXPECT rather than ASSERT, because ASSERT only works in functions returning void; a
        // failed step carries on, and the callers' check that the result is not None stops the
        // test.
        EXPECT_TRUE(session_.Start({"-maximized"}));
        EXPECT_TRUE(session_.WaitUntilShown());
        // Waiting for the title strip's colour means the main window has painted before the About
        // button is clicked.
        EXPECT_TRUE(session_.WaitForPixel(MainLayout::kTitleStripFace, Colors::kTitleStrip, None,
                                          kStartMs));
        session_.Click(MainLayout::kAboutButton.Centre());
        Window about = None;
        // The About window is looked up again on each poll, because it may not exist yet when the
        // click lands.
        WaitUntil(
            [&] {
                about = session_.FindAboutWindow();
                return about != None && IsOnScreen(session_.X(), about);
            },
            kReactMs);
        return about;
    }

    std::vector<Atom> Protocols(Window window) {
        Atom* atoms = nullptr;
        int count = 0;
        std::vector<Atom> list;
        // XGetWMProtocols returns zero when the window has no WM_PROTOCOLS, and the list then
        // stays empty.
        if (XGetWMProtocols(session_.X(), window, &atoms, &count) != 0) {
            list.assign(atoms, atoms + count);
            XFree(atoms);
        }
        return list;
    }

    // Sends a ping as a window manager does: to the client, naming `named` in data.l[2].
    void SendPing(Window to, Window named, long stamp) {
        Display* d = session_.X();
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = to;
        event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        // The ping atom goes in data.l[0], the stamp in l[1] and the window being pinged in l[2];
        // AnswerTo matches on l[0] and l[1].
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "_NET_WM_PING", False));
        event.xclient.data.l[1] = stamp;
        event.xclient.data.l[2] = static_cast<long>(named);
        XSendEvent(d, to, False, NoEventMask, &event);
        XFlush(d);
    }

    // The answer to the ping with this stamp, seen at the root; nothing within timeoutMs.
    std::optional<XClientMessageEvent> AnswerTo(RootMessageWatcher& watcher, long stamp,
                                                int timeoutMs) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        const Atom ping = XInternAtom(session_.X(), "_NET_WM_PING", False);
        while (std::chrono::steady_clock::now() < deadline) {
            // The time left is recomputed on each pass and never passed as less than 1 ms. For
            // example, 0.4 ms left truncates to 0 and is raised to 1, so Next never gets a zero or
            // negative wait.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            const std::optional<XClientMessageEvent> message =
                watcher.Next(static_cast<int>(std::max<long long>(1, left.count())));
            // Other messages, such as other protocols or answers to earlier pings, are skipped
            // until the deadline passes.
            if (message && static_cast<Atom>(message->data.l[0]) == ping &&
                message->data.l[1] == stamp) {
                return message;
            }
        }
        return std::nullopt;
    }

    TincturoSession session_;
};

TEST_F(DesktopIntegrationE2eTest, BothWindowsAdvertiseAndAnswerThePing) {
    const Window about = StartWithBothWindows();
    ASSERT_NE(about, None) << "the About window did not show";
    Display* d = session_.X();
    const Window root = DefaultRootWindow(d);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    const Atom close = XInternAtom(d, "WM_DELETE_WINDOW", False);
    RootMessageWatcher watcher(session_.Server().DisplayName(), "WM_PROTOCOLS");
    ASSERT_TRUE(watcher.Connected());

    // Each ping gets a fresh stamp so that one ping's answer cannot match another: the main window
    // uses 1001 and 1002, the About window 1003 and 1004.
    long stamp = 1000;
    for (const Window window : {session_.MainWindow(), about}) {
        SCOPED_TRACE(window == about ? "About window" : "main window");
        const std::vector<Atom> protocols = Protocols(window);
        EXPECT_NE(std::find(protocols.begin(), protocols.end(), ping), protocols.end());
        EXPECT_NE(std::find(protocols.begin(), protocols.end(), close), protocols.end());

        // A ping that names another window is not this window's to answer.
        SendPing(window, root, ++stamp);
        // Proving there is no answer costs the whole 500 ms wait, so this timeout is kept shorter
        // than kReactMs.
        EXPECT_FALSE(AnswerTo(watcher, stamp, 500)) << "answered a ping for another window";

        SendPing(window, window, ++stamp);
        const std::optional<XClientMessageEvent> answer = AnswerTo(watcher, stamp, kReactMs);
        ASSERT_TRUE(answer) << "no answer at the root; the log:\n" << session_.Log();
        // The answer is sent to the root, and l[2] must still name the window that was pinged.
        EXPECT_EQ(answer->window, root);
        EXPECT_EQ(static_cast<Window>(answer->data.l[2]), window);
        EXPECT_EQ(answer->format, 32);
    }
    // Still alive and drawing.
    EXPECT_TRUE(session_.WaitForPixel(AboutLayout::kTitleStripFace, Colors::kTitleStrip, about));
}

TEST_F(DesktopIntegrationE2eTest, TheAboutWindowShownAgainStillAnswers) {
    Window about = StartWithBothWindows();
    ASSERT_NE(about, None);
    // Okay takes the About window off screen; it is then looked up again after the reopen instead
    // of reusing the old handle.
    session_.Click(AboutLayout::kOkayButton.Centre(), about);
    ASSERT_TRUE(WaitUntil([&] { return !IsOnScreen(session_.X(), about); }, kReactMs));
    session_.Click(MainLayout::kAboutButton.Centre());
    ASSERT_TRUE(WaitUntil(
        [&] {
            about = session_.FindAboutWindow();
            return about != None && IsOnScreen(session_.X(), about);
        },
        kReactMs));
    RootMessageWatcher watcher(session_.Server().DisplayName(), "WM_PROTOCOLS");
    SendPing(about, about, 77);
    EXPECT_TRUE(AnswerTo(watcher, 77, kReactMs));
}

TEST_F(DesktopIntegrationE2eTest, WindowsOfferTheIconAt16To64Pixels) {
    const Window about = StartWithBothWindows();
    ASSERT_NE(about, None);
    for (const Window window : {session_.MainWindow(), about}) {
        const std::vector<unsigned long> icon =
            LongProperty(session_.X(), window, "_NET_WM_ICON", XA_CARDINAL);
        std::vector<std::pair<unsigned long, unsigned long>> sizes;
        std::size_t opaque = 0;
        // _NET_WM_ICON is a run of entries, each a width, a height and then width times height
        // pixels. The loop ends when fewer than two values remain, and an empty property gives no
        // sizes.
        for (std::size_t at = 0; at + 2 <= icon.size();) {
            const unsigned long w = icon[at];
            const unsigned long h = icon[at + 1];
            ASSERT_LE(at + 2 + w * h, icon.size()) << "a size runs past the property's end";
            sizes.emplace_back(w, h);
            for (std::size_t i = 0; i < w * h; ++i) {
                // The alpha sits in the top byte; only fully opaque pixels are counted, summed
                // over all sizes.
                opaque += (icon[at + 2 + i] >> 24 & 0xFF) == 0xFF;
            }
            at += 2 + w * h;
        }
        const std::vector<std::pair<unsigned long, unsigned long>> expected = {
            {16, 16}, {32, 32}, {48, 48}, {64, 64}};
        EXPECT_EQ(sizes, expected);
        // The four sizes hold 256 + 1024 + 2304 + 4096 = 7680 pixels, so more than 1000 opaque
        // ones rules out a blank icon.
        EXPECT_GT(opaque, 1000u) << "the icons are blank";
        // Written in pieces: every pixel arrives, in order.
        EXPECT_TRUE(IconProperty(session_.X(), window) == ProgramIconProperty())
            << "the property holds other pixels than the program's icon";
    }
}

// The display option wins over DISPLAY, as in X programs: here DISPLAY names no server at all.
TEST_F(DesktopIntegrationE2eTest, TheDisplayOptionChoosesTheServer) {
    // :64999 stands for no running server, so the window can only show if --display is used.
    ASSERT_TRUE(
        session_.Start({"--display=" + session_.Server().DisplayName()}, {"DISPLAY=:64999"}));
    EXPECT_TRUE(session_.WaitUntilShown());
}

TEST(CommandLineE2eTest, AnUnknownOptionIsRefusedWithTheUsage) {
    for (const char* argument : {"--bogus", "stray"}) {
        const FinishedRun run =
            RunToEnd({TINCTURO_BINARY, "-maximized", argument}, {"DISPLAY"}, kStartMs);
        // Both refusals end with status 2, and the wording depends on the leading dash: "--bogus"
        // is an unknown option, "stray" an unexpected argument. The valid -maximized before them
        // does not change this.
        EXPECT_EQ(run.status, 2) << argument;
        const std::string said =
            std::string("tincturo: ") +
            (argument[0] == '-' ? "unknown option '" : "unexpected argument '") + argument +
            "'\nUsage: tincturo ";
        // rfind with position 0 only matches at the start, so a result of 0 checks that the output
        // begins with the message and the usage line.
        EXPECT_EQ(run.output.rfind(said, 0), 0u) << run.output;
    }
}

TEST(CommandLineE2eTest, HelpAndVersionNeedNoDisplay) {
    const FinishedRun version = RunToEnd({TINCTURO_BINARY, "--version"}, {"DISPLAY"}, kStartMs);
    EXPECT_EQ(version.output, "Tincturo 2.0.0\n");
    EXPECT_EQ(version.status, 0);

    const FinishedRun help =
        RunToEnd({TINCTURO_BINARY, "-iconic", "--help"}, {"DISPLAY"}, kStartMs);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("Usage: tincturo", 0), 0u) << help.output;
    EXPECT_EQ(RunToEnd({TINCTURO_BINARY, "-h"}, {"DISPLAY"}, kStartMs).output, help.output);
}

} // namespace
