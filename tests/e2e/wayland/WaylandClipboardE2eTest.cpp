// `tincturo --pick --copy` on a Wayland desktop: the pick goes through the portal, the line is
// kept on XWayland's CLIPBOARD, and Wayland programs paste it through XWayland's bridge.
#include "tests/e2e/support/TextFile.h"
#include "tests/e2e/wayland/WaylandSession.h"

#include "tests/e2e/support/ChildProcess.h"
#include "tests/e2e/support/WaitUntil.h"

#include <X11/Xatom.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// How the pick is started.
enum class Start {
    XWindowInFront,  // from an X program in front, told only of XWayland
    KeyOnWayland,    // from a key binding: told of both displays, no X window in front
    WaylandWithoutX, // told only of the Wayland display
};

struct WaylandCopyCase {
    const char* label;
    std::vector<std::string> portalMode;
    Start start;
    int status;
    const char* out;
    const char* pasted; // what wl-paste gives afterwards
};

TEST(WaylandClipboardTest, APickedAndCopiedLinePastesInWaylandPrograms) {
    const WaylandCopyCase cases[] = {
        {"picked", {"pick", "0.2", "0.4", "0.6"}, Start::XWindowInFront, 0, "#336699\n", "#336699"},
        // A cancel copies nothing: what was on the clipboard stays.
        {"cancelled", {"cancel"}, Start::XWindowInFront, 1, "", "before the pick"},
        // The bridge would not pass the X clipboard on: the line goes to Wayland's directly.
        {"picked from a key",
         {"pick", "0.2", "0.4", "0.6"},
         Start::KeyOnWayland,
         0,
         "#336699\n",
         "#336699"},
        {"picked without XWayland",
         {"pick", "1", "0", "0"},
         Start::WaylandWithoutX,
         0,
         "#FF0000\n",
         "#FF0000"},
    };
    char dir[] = "/tmp/tincturo-wayland-copy-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string out = std::string(dir) + "/out";
    const std::string err = std::string(dir) + "/err";
    for (const WaylandCopyCase& c : cases) {
        SCOPED_TRACE(c.label);
        WaylandSession session(c.portalMode);
        ASSERT_TRUE(session.Ready());
        const std::vector<std::string>& wayland = session.Server().WaylandClientEnvironment();
        // A Wayland program copies first.
        std::vector<std::string> copyEnv = wayland;
        copyEnv.push_back("DISPLAY");
        const FinishedRun copied =
            RunToEnd({"sh", "-c", "printf 'before the pick' | wl-copy"}, copyEnv, kWaylandStartMs);
        ASSERT_EQ(copied.status, 0) << copied.output;

        // The bridge passes an X program's selection on only while an X window has the focus
        // (a Wayland window's program must not read it behind the user's back): the user picks
        // with an X program in front.
        Display* x = session.X();
        if (c.start == Start::XWindowInFront) {
            const Window front =
                XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 200, 100, 0, 0, 0);
            XMapWindow(x, front);
            XSync(x, False);
            ASSERT_TRUE(WaitUntil(
                [&] {
                    Window focus = None;
                    int revert = 0;
                    XGetInputFocus(x, &focus, &revert);
                    return focus == front;
                },
                kWaylandStartMs))
                << "sway did not focus the X window";
        }

        std::vector<std::string> env = {session.Bus().AddressVariable()};
        if (c.start != Start::XWindowInFront) {
            env.insert(env.end(), wayland.begin(), wayland.end());
        }
        if (c.start == Start::WaylandWithoutX) {
            env.push_back("DISPLAY");
        }
        if (c.start != Start::XWindowInFront) {
            // sway has data control: the program sets the clipboard itself, with no wl-copy.
            env.push_back("PATH=/nonexistent");
        }
        const pid_t pid = session.Server().StartProgramWithOutputs(
            {TINCTURO_BINARY, "--pick", "--copy"}, env, out, err);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(session.Server().WaitForProgramExit(pid, kWaylandStartMs), c.status)
            << session.Log();
        EXPECT_EQ(ReadTextFile(out), c.out);
        EXPECT_EQ(ReadTextFile(err), "");

        std::vector<std::string> pasteEnv = wayland;
        pasteEnv.push_back("DISPLAY");
        FinishedRun pasted;
        // The bridge passes the new owner on as soon as it notices it.
        WaitUntil(
            [&] {
                pasted = RunToEnd({"wl-paste", "--no-newline"}, pasteEnv, kWaylandReactMs);
                return pasted.status == 0 && pasted.output == c.pasted;
            },
            kWaylandReactMs);
        EXPECT_EQ(pasted.status, 0);
        EXPECT_EQ(pasted.output, c.pasted) << session.Log();
        std::filesystem::remove(out);
        std::filesystem::remove(err);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
