// The desktop portal's colour pick against the real front-end on a private bus, with our test
// back-end behind it, and against buses that are missing or never answer.
#include <gtest/gtest.h>

#include "colour/ColorCodes.h"
#include "desktop/PortalColorPick.h"
#include "tests/e2e/portal/PrivatePortalBus.h"

#include <chrono>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class PortalColorPickTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bus_.IsRunning()) << bus_.Failure();
        // The client connects to "the" session bus: this one.
        setenv("DBUS_SESSION_BUS_ADDRESS", bus_.Address().c_str(), 1);
    }

    PrivatePortalBus bus_;
};

struct ColourCase {
    const char* name;
    const char* red;
    const char* green;
    const char* blue;
    TColor expected;
};

class PortalPickedColourTest : public PortalColorPickTest,
                               public ::testing::WithParamInterface<ColourCase> {};

TEST_P(PortalPickedColourTest, GivesTheBackEndsColourRoundedToBytes) {
    const ColourCase& c = GetParam();
    ASSERT_TRUE(bus_.StartPortal({"pick", c.red, c.green, c.blue})) << bus_.Failure();

    const PickResult result = PickColorThroughPortal(PortalParentHandle(0x1a2b3c));

    ASSERT_EQ(result.outcome, PickOutcome::Picked) << result.message << "\n" << bus_.Log();
    EXPECT_EQ(ColorToHtmlCode(result.color), ColorToHtmlCode(c.expected));
    // The front-end passes our window on, so the desktop's picker can belong to it.
    EXPECT_EQ(bus_.PickParents(), std::vector<std::string>{"x11:1a2b3c"});
}

INSTANTIATE_TEST_SUITE_P(
    Colours, PortalPickedColourTest,
    ::testing::Values(ColourCase{"Plain", "0.2", "0.4", "0.6", MixColor(51, 102, 153)},
                      // 127.5 rounds up; 0.998 * 255 = 254.49 rounds down.
                      ColourCase{"HalvesRoundUp", "0.5", "0.998", "0", MixColor(128, 254, 0)},
                      ColourCase{"White", "1", "1", "1", clWhite},
                      // Out of range from a faulty back-end: held to the ends.
                      ColourCase{"OutOfRangeHeldToTheEnds", "-0.5", "7", "0.0019",
                                 MixColor(0, 255, 0)}),
    [](const ::testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

TEST_F(PortalColorPickTest, ACancelledPickIsReportedAsCancelled) {
    ASSERT_TRUE(bus_.StartPortal({"cancel"})) << bus_.Failure();
    const PickResult result = PickColorThroughPortal("");
    EXPECT_EQ(result.outcome, PickOutcome::Cancelled) << result.message;
}

TEST_F(PortalColorPickTest, APickThatNeverEndsFailsAtItsTimeLimit) {
    ASSERT_TRUE(bus_.StartPortal({"silent"})) << bus_.Failure();
    const auto start = std::chrono::steady_clock::now();

    const PickResult result = PickColorThroughPortal("", {.answer = 10s, .pick = 1s});

    EXPECT_EQ(result.outcome, PickOutcome::Failed);
    EXPECT_NE(result.message.find("did not finish in time"), std::string::npos) << result.message;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
}

TEST_F(PortalColorPickTest, ABusWithoutThePortalFailsWithTheBussReason) {
    const PickResult result = PickColorThroughPortal("");
    EXPECT_EQ(result.outcome, PickOutcome::Failed);
    EXPECT_NE(result.message.find("ServiceUnknown"), std::string::npos) << result.message;
}

TEST(PortalColorPickWithoutBusTest, NoSessionBusFailsAtOnce) {
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tincturo/bus", 1);
    PortalColorPick pick;
    EXPECT_FALSE(pick.Start(""));
    EXPECT_TRUE(pick.Finished());
    EXPECT_EQ(pick.Result().outcome, PickOutcome::Failed);
    EXPECT_NE(pick.Result().message.find("session bus"), std::string::npos)
        << pick.Result().message;
    EXPECT_EQ(pick.FileDescriptor(), -1);
}

// A socket that takes connections and never says a word: the pick must not wait for it.
TEST(PortalColorPickWithoutBusTest, ABusThatNeverAnswersTimesOutWithoutBlockingTheCaller) {
    char dir[] = "/tmp/tincturo-mute-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/bus";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);

    {
        PortalColorPick pick({.answer = 700ms, .pick = 10s});
        ASSERT_TRUE(pick.Start(""));
        // Start and a step return at once, leaving the waiting to the caller's loop.
        EXPECT_FALSE(pick.Step());
        EXPECT_GE(pick.FileDescriptor(), 0);
        EXPECT_GT(pick.TimeoutMs(), 0);
        EXPECT_LE(pick.TimeoutMs(), 700);
    }
    const auto start = std::chrono::steady_clock::now();
    const PickResult result = PickColorThroughPortal("", {.answer = 700ms, .pick = 10s});
    EXPECT_EQ(result.outcome, PickOutcome::Failed);
    EXPECT_NE(result.message.find("did not answer in time"), std::string::npos) << result.message;
    EXPECT_GE(std::chrono::steady_clock::now() - start, 600ms);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);

    close(listener);
    unlink(path.c_str());
    rmdir(dir);
}

} // namespace
