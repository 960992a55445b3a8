// `tincturo --pick` on a Wayland desktop: under sway's XWayland the root cannot be read, so the
// pick goes through the desktop portal (the front-end and our test back-end on a private bus).
#include "tests/e2e/support/TextFile.h"
#include "tests/e2e/wayland/WaylandSession.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct PortalPickCase {
    const char* label;
    std::vector<std::string> portalMode; // empty: no portal on the bus
    std::vector<std::string> arguments;  // after --pick
    int status;
    const char* out;
    const char* err; // all of standard error
};

TEST(WaylandPickModeTest, ThePortalsOutcomeIsTheOutcomeOfThePick) {
    const PortalPickCase cases[] = {
        {"picked",
         {"pick", "0.2", "0.4", "0.6"},
         {"--format", "all"},
         0,
         "#336699\t$00996633\t51 102 153\n",
         ""},
        {"picked, the default format", {"pick", "1", "0", "0"}, {}, 0, "#FF0000\n", ""},
        {"cancelled", {"cancel"}, {"--format", "rgb"}, 1, "", ""},
        // Response 2: a picker reached, no colour; not a failure to reach one.
        {"ended without a colour",
         {"end"},
         {},
         1,
         "",
         "tincturo: the desktop's colour picker ended without a colour; nothing picked\n"},
        {"no portal",
         {},
         {},
         2,
         "",
         "tincturo: no desktop portal (xdg-desktop-portal) is running on the session bus; nothing "
         "picked\n"},
        {"no colour picker in the portal",
         {"nopicker"},
         {},
         2,
         "",
         "tincturo: the desktop portal offers no colour picker (none of this desktop's portal "
         "back-ends picks colours, or one the portal needs alongside is missing); nothing "
         "picked\n"},
    };
    char dir[] = "/tmp/tincturo-wayland-pick-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string out = std::string(dir) + "/out";
    const std::string err = std::string(dir) + "/err";
    for (const PortalPickCase& c : cases) {
        SCOPED_TRACE(c.label);
        WaylandSession session(c.portalMode);
        ASSERT_TRUE(session.Ready());
        std::vector<std::string> argv{TINCTURO_BINARY, "--pick"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const pid_t pid = session.Server().StartProgramWithOutputs(
            argv, {session.Bus().AddressVariable()}, out, err);
        ASSERT_GT(pid, 0);

        EXPECT_EQ(session.Server().WaitForProgramExit(pid, kWaylandStartMs), c.status)
            << session.Log();
        EXPECT_EQ(ReadTextFile(out), c.out);
        EXPECT_EQ(ReadTextFile(err), c.err);
        // The pick has no window of its own: the request names no parent.
        const bool asked = !c.portalMode.empty() && c.portalMode[0] != "nopicker";
        EXPECT_EQ(session.Bus().PickParents(),
                  asked ? std::vector<std::string>{""} : std::vector<std::string>{});
        std::remove(out.c_str());
        std::remove(err.c_str());
    }
    std::remove(dir);
}

} // namespace
