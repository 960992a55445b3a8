// The desktop portal's colour pick against the real front-end on a private bus, with our test
// back-end behind it, and against buses that are missing or never answer.
#include <gtest/gtest.h>

#include "colour/ColorCodes.h"
#include "portal/PortalColorPick.h"
#include "tests/e2e/portal/PrivatePortalBus.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <systemd/sd-bus.h>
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

struct ColorCase {
    const char* name;
    const char* red;
    const char* green;
    const char* blue;
    TColor expected;
};

class PortalPickedColorTest : public PortalColorPickTest,
                              public ::testing::WithParamInterface<ColorCase> {};

TEST_P(PortalPickedColorTest, GivesTheBackEndsColorRoundedToBytes) {
    const ColorCase& c = GetParam();
    ASSERT_TRUE(bus_.StartPortal({"pick", c.red, c.green, c.blue})) << bus_.Failure();

    const PickResult result = PickColorThroughPortal(PortalParentHandle(0x1a2b3c));

    ASSERT_EQ(result.outcome, PickOutcome::Picked) << result.message << "\n" << bus_.Log();
    EXPECT_EQ(ColorToHtmlCode(result.color), ColorToHtmlCode(c.expected));
    // The front-end passes our window on, so the desktop's picker can belong to it.
    EXPECT_EQ(bus_.PickParents(), std::vector<std::string>{"x11:1a2b3c"});
}

INSTANTIATE_TEST_SUITE_P(
    Colors, PortalPickedColorTest,
    ::testing::Values(ColorCase{"Plain", "0.2", "0.4", "0.6", MixColor(51, 102, 153)},
                      // 127.5 rounds up; 0.998 * 255 = 254.49 rounds down.
                      ColorCase{"HalvesRoundUp", "0.5", "0.998", "0", MixColor(128, 254, 0)},
                      ColorCase{"White", "1", "1", "1", clWhite}),
    [](const ::testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

// On a desktop the portal is started by the bus on demand: not running yet is no missing portal.
TEST_F(PortalColorPickTest, APortalTheBusStartsOnDemandPicks) {
    ASSERT_TRUE(bus_.MakePortalActivatable({"pick", "0.2", "0.4", "0.6"})) << bus_.Failure();
    ASSERT_EQ(bus_.PortalPid(), 0) << "the portal runs before anyone asked for it";

    const PickResult result = PickColorThroughPortal("");

    EXPECT_EQ(result.outcome, PickOutcome::Picked) << result.message << "\n" << bus_.Log();
    EXPECT_EQ(ColorToHtmlCode(result.color), "#336699");
    EXPECT_GT(bus_.PortalPid(), 0);
}

TEST_F(PortalColorPickTest, ACancelledPickIsReportedAsCancelled) {
    ASSERT_TRUE(bus_.StartPortal({"cancel"})) << bus_.Failure();
    const PickResult result = PickColorThroughPortal("");
    EXPECT_EQ(result.outcome, PickOutcome::Cancelled) << result.message;
}

// Response 2 is how some desktops' pickers answer a user's cancel: no failure to reach a portal.
TEST_F(PortalColorPickTest, APickerThatEndsWithoutAColorSaysSo) {
    ASSERT_TRUE(bus_.StartPortal({"end"})) << bus_.Failure();
    const PickResult result = PickColorThroughPortal("");
    EXPECT_EQ(result.outcome, PickOutcome::EndedWithoutColor) << result.message;
    EXPECT_EQ(result.message, "the desktop's colour picker ended without a colour");
}

TEST_F(PortalColorPickTest, AColorFarOutsideZeroToOneIsAFailedPick) {
    ASSERT_TRUE(bus_.StartPortal({"pick", "-5", "2", "0.5"})) << bus_.Failure();
    const PickResult result = PickColorThroughPortal("");
    EXPECT_EQ(result.outcome, PickOutcome::Failed) << ColorToHtmlCode(result.color);
    EXPECT_EQ(result.message, "the desktop portal's answer is not a colour");
}

// Runs a started pick to its end, calling `each` between steps.
PickResult RunPick(PortalColorPick& pick, const std::function<void()>& each = {}) {
    while (!pick.Step()) {
        if (each) {
            each();
        }
        pollfd watch{pick.FileDescriptor(), pick.PollEvents(), 0};
        poll(&watch, 1, std::min(pick.TimeoutMs(), 50));
    }
    return pick.Result();
}

// ":1.42" from "/org/freedesktop/portal/desktop/request/1_42/token", as any client that sees the
// request's path can tell.
std::string UniqueNameInPath(const std::string& handle) {
    const std::string prefix = "/org/freedesktop/portal/desktop/request/";
    std::string name = handle.substr(prefix.size());
    name = ":" + name.substr(0, name.find('/'));
    std::replace(name.begin(), name.end(), '_', '.');
    return name;
}

// Another client on the same bus sends the picking program a colour, a cancel, the other
// responses and a forged "the portal left" straight to its name, on the request's own path, while
// the desktop's picker is still open: the pick ends only with the portal's own colour.
TEST_F(PortalColorPickTest, ForgedAnswersFromAnotherClientChangeNothing) {
    ASSERT_TRUE(bus_.StartPortal({"pick", "0.2", "0.4", "0.6", "1500"})) << bus_.Failure();
    sd_bus* forger = nullptr;
    ASSERT_GE(sd_bus_open_user(&forger), 0);
    const auto send = [&](const std::string& destination, const char* path, const char* interface,
                          const char* member, const std::function<int(sd_bus_message*)>& body) {
        sd_bus_message* signal = nullptr;
        ASSERT_GE(sd_bus_message_new_signal(forger, &signal, path, interface, member), 0);
        ASSERT_GE(sd_bus_message_set_destination(signal, destination.c_str()), 0);
        ASSERT_GE(body(signal), 0);
        EXPECT_GE(sd_bus_send(forger, signal, nullptr), 0);
        sd_bus_message_unref(signal);
    };
    std::string portalOwner;
    {
        sd_bus_message* reply = nullptr;
        const char* owner = nullptr;
        ASSERT_GE(sd_bus_call_method(forger, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "GetNameOwner", nullptr, &reply, "s",
                                     "org.freedesktop.portal.Desktop"),
                  0);
        ASSERT_GE(sd_bus_message_read(reply, "s", &owner), 0);
        portalOwner = owner;
        sd_bus_message_unref(reply);
    }

    PortalColorPick pick({.answer = 10s, .pick = 20s});
    ASSERT_TRUE(pick.Start(""));
    bool forged = false;
    const PickResult result = RunPick(pick, [&] {
        const std::vector<std::string> handles = bus_.PickHandles();
        if (forged || handles.empty()) {
            return;
        }
        forged = true;
        const std::string& path = handles[0];
        const std::string us = UniqueNameInPath(path);
        const char* request = "org.freedesktop.portal.Request";
        send(us, path.c_str(), request, "Response", [](sd_bus_message* m) {
            return sd_bus_message_append(m, "ua{sv}", 0u, 1, "color", "(ddd)", 1.0, 0.0, 1.0);
        });
        send(us, path.c_str(), request, "Response",
             [](sd_bus_message* m) { return sd_bus_message_append(m, "ua{sv}", 1u, 0); });
        send(us, path.c_str(), request, "Response",
             [](sd_bus_message* m) { return sd_bus_message_append(m, "ua{sv}", 2u, 0); });
        send(us, path.c_str(), request, "Response",
             [](sd_bus_message* m) { return sd_bus_message_append(m, "s", "garbage"); });
        send(us, "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged",
             [&](sd_bus_message* m) {
                 return sd_bus_message_append(m, "sss", "org.freedesktop.portal.Desktop",
                                              portalOwner.c_str(), "");
             });
        sd_bus_flush(forger);
    });
    sd_bus_flush_close_unref(forger);

    EXPECT_TRUE(forged) << "the back-end never saw the request\n" << bus_.Log();
    ASSERT_EQ(result.outcome, PickOutcome::Picked) << result.message;
    EXPECT_EQ(ColorToHtmlCode(result.color), "#336699");
}

// Another client on the bus that answers the picking program's calls in the bus's and the
// portal's place: method returns and errors claiming to answer each of its first calls, sent
// straight to its unique name.
class ReplyForger {
  public:
    ReplyForger() {
        if (sd_bus_open_user(&bus_) < 0) {
            bus_ = nullptr;
            return;
        }
        const char* own = nullptr;
        if (sd_bus_get_unique_name(bus_, &own) >= 0 && own != nullptr) {
            own_ = own;
        }
    }
    ~ReplyForger() { sd_bus_flush_close_unref(bus_); }

    bool Ready() const { return !own_.empty(); }
    int Batches() const { return batches_; }

    // Sends one batch: for each of the victim's calls 1 to kCalls, a method return naming this
    // client as the portal's owner and an error. The victim is this process's other connection
    // on the bus, once it has a name. Returns after the bus has taken the batch, so it reaches
    // the victim before anything the victim's calls are answered with from now on.
    void Forge() {
        if (victim_.empty()) {
            victim_ = FindVictim();
            if (victim_.empty()) {
                return;
            }
        }
        for (std::uint64_t serial = 1; serial <= kCalls; ++serial) {
            Send(serial, false);
            Send(serial, true);
        }
        sd_bus_message* pong = nullptr;
        sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus.Peer", "Ping", nullptr, &pong, "");
        sd_bus_message_unref(pong);
        ++batches_;
    }

  private:
    static constexpr std::uint64_t kCalls = 16;

    // The connection of this process that is not ours: the pick's.
    std::string FindVictim() {
        sd_bus_message* reply = nullptr;
        std::vector<std::string> unique;
        if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "ListNames", nullptr, &reply, "") >= 0) {
            char** names = nullptr;
            if (sd_bus_message_read_strv(reply, &names) >= 0 && names != nullptr) {
                for (char** name = names; *name != nullptr; ++name) {
                    if ((*name)[0] == ':' && own_ != *name) {
                        unique.emplace_back(*name);
                    }
                    free(*name);
                }
                free(names);
            }
        }
        sd_bus_message_unref(reply);
        for (const std::string& name : unique) {
            std::uint32_t pid = 0;
            sd_bus_message* answer = nullptr;
            if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "GetConnectionUnixProcessID", nullptr,
                                   &answer, "s", name.c_str()) >= 0 &&
                sd_bus_message_read(answer, "u", &pid) >= 0 &&
                static_cast<pid_t>(pid) == getpid()) {
                sd_bus_message_unref(answer);
                return name;
            }
            sd_bus_message_unref(answer);
        }
        return {};
    }

    // sd-bus makes replies only to calls: a call of our own, sealed with the victim's serial,
    // gives one that claims to answer the victim's call.
    void Send(std::uint64_t serial, bool error) {
        sd_bus_message* call = nullptr;
        sd_bus_message* reply = nullptr;
        if (sd_bus_message_new_method_call(bus_, &call, "org.freedesktop.DBus", "/",
                                           "org.freedesktop.DBus", "Forged") >= 0 &&
            sd_bus_message_seal(call, serial, 0) >= 0 &&
            (error ? sd_bus_message_new_method_errorf(
                         call, &reply, "org.freedesktop.DBus.Error.AccessDenied", "forged")
                   : sd_bus_message_new_method_return(call, &reply)) >= 0 &&
            (error || sd_bus_message_append(reply, "s", own_.c_str()) >= 0) &&
            sd_bus_message_set_destination(reply, victim_.c_str()) >= 0) {
            sd_bus_send(bus_, reply, nullptr);
        }
        sd_bus_message_unref(reply);
        sd_bus_message_unref(call);
    }

    sd_bus* bus_ = nullptr;
    std::string own_;
    std::string victim_;
    int batches_ = 0;
};

struct ForgeryCase {
    const char* name;
    // The bus starts the portal at the first call: its answer to that call comes late.
    bool onDemand;
};

class ForgedRepliesTest : public PortalColorPickTest,
                          public ::testing::WithParamInterface<ForgeryCase> {};

// Method returns and errors from another client, claiming to answer StartServiceByName,
// GetNameOwner and PickColor, reach the program before the true answers: they change nothing,
// and the pick waits for the bus's and the portal's own.
TEST_P(ForgedRepliesTest, RepliesFromTheWrongSenderAreIgnoredAndTheTrueOnesAwaited) {
    const std::vector<std::string> mode = {"pick", "0.2", "0.4", "0.6", "300"};
    ASSERT_TRUE(GetParam().onDemand ? bus_.MakePortalActivatable(mode) : bus_.StartPortal(mode))
        << bus_.Failure();
    ReplyForger forger;
    ASSERT_TRUE(forger.Ready());

    PortalColorPick pick({.answer = 20s, .pick = 30s});
    ASSERT_TRUE(pick.Start(""));
    int beforeThePortalAsked = 0;
    const PickResult result = RunPick(pick, [&] {
        forger.Forge();
        if (bus_.PickHandles().empty()) {
            beforeThePortalAsked = forger.Batches();
        }
    });

    EXPECT_GT(beforeThePortalAsked, 0) << "no forgery came before the portal's answer";
    ASSERT_EQ(result.outcome, PickOutcome::Picked) << result.message << "\n" << bus_.Log();
    EXPECT_EQ(ColorToHtmlCode(result.color), "#336699");
}

INSTANTIATE_TEST_SUITE_P(Portals, ForgedRepliesTest,
                         ::testing::Values(ForgeryCase{"Running", false},
                                           ForgeryCase{"StartedOnDemand", true}),
                         [](const ::testing::TestParamInfo<ForgeryCase>& info) {
                             return std::string(info.param.name);
                         });

// The front-end dies while its picker is open: the pick fails at once, not at its time limit.
TEST_F(PortalColorPickTest, ThePortalEndingDuringThePickFailsItAtOnce) {
    ASSERT_TRUE(bus_.StartPortal({"silent"})) << bus_.Failure();
    PortalColorPick pick({.answer = 60s, .pick = 60s});
    ASSERT_TRUE(pick.Start(""));
    std::optional<std::chrono::steady_clock::time_point> killed;
    const PickResult result = RunPick(pick, [&] {
        if (!killed && !bus_.PickHandles().empty()) {
            bus_.KillFrontEnd();
            killed = std::chrono::steady_clock::now();
        }
    });
    ASSERT_TRUE(killed) << bus_.Log();
    EXPECT_LT(std::chrono::steady_clock::now() - *killed, 3s);
    EXPECT_EQ(result.outcome, PickOutcome::Failed);
    EXPECT_EQ(result.message, "the desktop portal stopped during the pick");
}

// No back-end that picks, or one that picks without the Access back-end the front-end needs
// beside it (the wlroots back-end alone, on sway): one clause true of both.
TEST(PortalWithoutPickerTest, APortalWithoutAColorPickerSaysSoInOneShortClause) {
    for (const char* mode : {"nopicker", "noaccess"}) {
        SCOPED_TRACE(mode);
        PrivatePortalBus bus;
        ASSERT_TRUE(bus.IsRunning()) << bus.Failure();
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
        ASSERT_TRUE(bus.StartPortal({mode})) << bus.Failure();
        const PickResult result = PickColorThroughPortal("");
        EXPECT_EQ(result.outcome, PickOutcome::Failed);
        EXPECT_EQ(result.message,
                  "the desktop portal offers no colour picker (none of this desktop's portal "
                  "back-ends picks colours, or one the portal needs alongside is missing)");
    }
}

TEST_F(PortalColorPickTest, APickThatNeverEndsFailsAtItsTimeLimit) {
    ASSERT_TRUE(bus_.StartPortal({"silent"})) << bus_.Failure();
    const auto start = std::chrono::steady_clock::now();

    const PickResult result = PickColorThroughPortal("", {.answer = 10s, .pick = 1s});

    EXPECT_EQ(result.outcome, PickOutcome::Failed);
    EXPECT_NE(result.message.find("did not finish in time"), std::string::npos) << result.message;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
}

// The pick's limit is the user's time in the desktop's picker: the time the desktop took to
// start its portal does not count against it. Here the portal starts 1.5 s after it is asked
// for and its picker answers 1 s after it opened, well within a 2 s limit.
TEST_F(PortalColorPickTest, ASlowPortalStartLeavesThePickItsWholeTime) {
    ASSERT_TRUE(bus_.MakePortalActivatable({"pick", "0.2", "0.4", "0.6", "1000"}, 1500))
        << bus_.Failure();

    const PickResult result = PickColorThroughPortal("", {.answer = 10s, .pick = 2s});

    ASSERT_EQ(result.outcome, PickOutcome::Picked) << result.message << "\n" << bus_.Log();
    EXPECT_EQ(ColorToHtmlCode(result.color), "#336699");
}

TEST_F(PortalColorPickTest, ABusWithoutThePortalSaysThatNoPortalRuns) {
    const PickResult result = PickColorThroughPortal("");
    EXPECT_EQ(result.outcome, PickOutcome::Failed);
    EXPECT_EQ(result.message,
              "no desktop portal (xdg-desktop-portal) is running on the session bus");
}

// A bus address naming nothing, and no address at all (where "No medium found" came from).
TEST(PortalColorPickWithoutBusTest, NoSessionBusFailsAtOnceSayingSo) {
    char dir[] = "/tmp/tincturo-nobus-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    setenv("XDG_RUNTIME_DIR", dir, 1);
    for (const char* address : {"unix:path=/nonexistent/tincturo/bus", ""}) {
        SCOPED_TRACE(address);
        if (*address != '\0') {
            setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
        } else {
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
        PortalColorPick pick;
        EXPECT_FALSE(pick.Start(""));
        EXPECT_TRUE(pick.Finished());
        EXPECT_EQ(pick.Result().outcome, PickOutcome::Failed);
        EXPECT_EQ(pick.Result().message, "no D-Bus session bus can be reached");
        EXPECT_EQ(pick.FileDescriptor(), -1);
    }
    rmdir(dir);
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
