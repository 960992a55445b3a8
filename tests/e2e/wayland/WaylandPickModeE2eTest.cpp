// `tincturo --pick` on a Wayland desktop: under sway's XWayland the root cannot be read, so the
// pick goes through the desktop portal (the front-end and our test back-end on a private bus).
#include "tests/e2e/wayland/WaylandSession.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct PortalPickCase {
    const char* label;
    std::vector<std::string> portalMode; // empty: no portal on the bus
    std::vector<std::string> arguments;  // after --pick
    int status;
    const char* out;
    const char* errContains; // "" for an empty stderr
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
        {"no portal", {}, {}, 2, "", "needs its colour-picker portal"},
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
        EXPECT_EQ(ReadFile(out), c.out);
        const std::string said = ReadFile(err);
        if (*c.errContains == '\0') {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find(c.errContains), std::string::npos) << said;
            // The reason follows: here, that nothing on the bus answers as the portal.
            EXPECT_NE(said.find("ServiceUnknown"), std::string::npos) << said;
        }
        // The pick has no window of its own: the request names no parent.
        EXPECT_EQ(session.Bus().PickParents(),
                  c.portalMode.empty() ? std::vector<std::string>{} : std::vector<std::string>{""});
        std::remove(out.c_str());
        std::remove(err.c_str());
    }
    std::remove(dir);
}

} // namespace
