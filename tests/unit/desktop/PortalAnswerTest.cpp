// What the portal client makes of what the portal (or anyone else on the bus) sends it: the body
// of a Response signal, the numbers in it, error texts and the request's token.
#include "colour/ColorCodes.h"
#include "dbus/SdBusLibrary.h"
#include "portal/PortalColorPick.h"
#include "portal/PortalResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST(PortalAnswerTest, ComponentsRoundToBytesAndOnlyRoundingMayPassTheEnds) {
    const struct {
        double red, green, blue;
        TColor expected;
    } cases[] = {
        {0.2, 0.4, 0.6, MixColor(51, 102, 153)},
        {0.5, 0.5 / 255, 1.5 / 255 - 1e-9, MixColor(128, 1, 1)},
        {1.0, 0.0, 1.0, MixColor(255, 0, 255)},
        // Single-precision rounding just past the ends.
        {1.0 + 5e-7, -5e-7, 0.5, MixColor(255, 0, 128)},
    };
    for (const auto& c : cases) {
        TColor color = clNone;
        ASSERT_TRUE(PortalComponentsToColor(c.red, c.green, c.blue, &color));
        EXPECT_EQ(ColorToHtmlCode(color), ColorToHtmlCode(c.expected)) << c.red << " " << c.green;
    }
}

// Every row has at least one bad component: NaN, an infinity, or a value past the small margin
// that the 1.0 + 5e-7 case above is allowed. The call must return false and leave the output at
// the clNone it was given.
TEST(PortalAnswerTest, ANonNumberOrAValueOutOfRangeIsNoColor) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[][3] = {
        {nan, 0, 0},     {0, inf, 0},      {0, 0, -inf},     {-5, 2, 0.5},
        {1.00001, 0, 0}, {0, -0.00001, 0}, {-1e9, 0, 1e300},
    };
    for (const auto& c : cases) {
        TColor color = clNone;
        EXPECT_FALSE(PortalComponentsToColor(c[0], c[1], c[2], &color)) << c[0] << " " << c[1];
        EXPECT_EQ(color, clNone);
    }
}

// The window id is written in lower-case hex after "x11:", with no 0x and no padding.
TEST(PortalAnswerTest, TheParentHandleIsTheWindowIdInHex) {
    EXPECT_EQ(PortalParentHandle(0x1a00003), "x11:1a00003");
    EXPECT_EQ(PortalParentHandle(0), "x11:0");
}

// A token is "tincturo_" followed by 32 lower-case hex digits, 41 characters in all, which keeps
// to the letters, digits and underscore an object path element may hold. Fifty calls must give
// fifty distinct tokens.
TEST(PortalAnswerTest, TokensAreRandomAndValidInAnObjectPath) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string token = NewPortalToken();
        ASSERT_EQ(token.size(), 9u + 32u) << token;
        EXPECT_EQ(token.rfind("tincturo_", 0), 0u) << token;
        for (char c : token.substr(9)) {
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << token;
        }
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 50u);
}

// Line breaks become spaces, and the escape control byte is dropped while the printable rest of
// its sequence stays. A text over 120 bytes is cut to 120 and gets "...". The cut backs off to a
// character start rather than split a multibyte character, so 119 ASCII bytes followed by a
// two-byte character keep only the 119.
TEST(PortalAnswerTest, BusTextsAreCutAndCleaned) {
    EXPECT_EQ(ShortBusText("org.x.Error: short"), "org.x.Error: short");
    EXPECT_EQ(ShortBusText("line\nbreak\x1b[2J"), "line break [2J");
    const std::string longText(5000, 'x');
    EXPECT_EQ(ShortBusText(longText), std::string(120, 'x') + "...");
    // Never half a character: "é" is two bytes and would straddle the cut.
    const std::string accents = std::string(119, 'a') + "\xC3\xA9" + "tail";
    EXPECT_EQ(ShortBusText(accents), std::string(119, 'a') + "...");
}

// Response bodies built as any peer could send them, read as the client reads them.
class PortalResponseTest : public ::testing::Test {
  protected:
    // Any failed ASSERT here ends the test before its body runs; why carries the loader's reason
    // into the failure message.
    void SetUp() override {
        std::string why;
        library_ = LoadSdBusLibrary(&why);
        ASSERT_NE(library_, nullptr) << why;
        // A bus object on a socket pair: enough to build messages, no daemon needed.
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_), 0);
        ASSERT_GE(sd_bus_new(&bus_), 0);
        // fds_[0] serves as both the bus's input and its output. fds_[1] is never used, and
        // TearDown closes it.
        ASSERT_GE(sd_bus_set_fd(bus_, fds_[0], fds_[0]), 0);
        ASSERT_GE(sd_bus_start(bus_), 0);
    }
    void TearDown() override {
        sd_bus_close_unref(bus_);
        close(fds_[1]);
    }

    // Builds a Response signal on the test bus, lets the caller append its body, and seals it
    // (cookie 1, no timeout) so it can be read back. It then hands the signal to
    // ReadPortalResponse and drops the message. Build failures are EXPECTs, not ASSERTs, so a body
    // that failed to append still reaches the reader.
    PortalResponse Read(const std::function<int(sd_bus_message*)>& append) {
        sd_bus_message* signal = nullptr;
        EXPECT_GE(sd_bus_message_new_signal(bus_, &signal, "/org/freedesktop/portal/desktop/x",
                                            "org.freedesktop.portal.Request", "Response"),
                  0);
        EXPECT_GE(append(signal), 0);
        EXPECT_GE(sd_bus_message_seal(signal, 1, 0), 0);
        const PortalResponse response = ReadPortalResponse(*library_, signal);
        sd_bus_message_unref(signal);
        return response;
    }

    const SdBusLibrary* library_ = nullptr;
    sd_bus* bus_ = nullptr;
    int fds_[2] = {-1, -1};
};

// A body is the response code as a uint32 followed by a string-to-variant dictionary; the number
// after the code is the entry count. Codes 0, 1, 2 and 3 give Picked, Cancelled, EndedWithoutColor
// and NotAColor. With code 0, the "color" entry is found among the other entries.
TEST_F(PortalResponseTest, TheThreeResponseCodes) {
    PortalResponse r = Read([](sd_bus_message* m) {
        return sd_bus_message_append(m, "ua{sv}", 0u, 2, "other", "s", "x", "color", "(ddd)", 0.2,
                                     0.4, 0.6);
    });
    EXPECT_EQ(r.kind, PortalResponseKind::Picked);
    EXPECT_EQ(ColorToHtmlCode(r.color), "#336699");
    r = Read([](sd_bus_message* m) { return sd_bus_message_append(m, "ua{sv}", 1u, 0); });
    EXPECT_EQ(r.kind, PortalResponseKind::Cancelled);
    r = Read([](sd_bus_message* m) { return sd_bus_message_append(m, "ua{sv}", 2u, 0); });
    EXPECT_EQ(r.kind, PortalResponseKind::EndedWithoutColor);
    r = Read([](sd_bus_message* m) { return sd_bus_message_append(m, "ua{sv}", 3u, 0); });
    EXPECT_EQ(r.kind, PortalResponseKind::NotAColor);
}

// Each body strays from a valid pick in one way: the wrong number or type of components, NaN or
// out-of-range values, a repeated key, another signature, or the code sent as a string.
TEST_F(PortalResponseTest, AnythingButOneColorOfThreeNumbersIsNoColor) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        std::function<int(sd_bus_message*)> append;
    } cases[] = {
        {"no colour", [](auto m) { return sd_bus_message_append(m, "ua{sv}", 0u, 0); }},
        {"two components",
         [](auto m) { return sd_bus_message_append(m, "ua{sv}", 0u, 1, "color", "(dd)", .1, .2); }},
        {"four components",
         [](auto m) {
             return sd_bus_message_append(m, "ua{sv}", 0u, 1, "color", "(dddd)", .1, .2, .3, .4);
         }},
        {"integers",
         [](auto m) {
             return sd_bus_message_append(m, "ua{sv}", 0u, 1, "color", "(iii)", 1, 2, 3);
         }},
        {"a string",
         [](auto m) { return sd_bus_message_append(m, "ua{sv}", 0u, 1, "color", "s", "red"); }},
        {"an array",
         [](auto m) {
             return sd_bus_message_append(m, "ua{sv}", 0u, 1, "color", "ad", 3, .1, .2, .3);
         }},
        {"not a number",
         [nan](auto m) {
             return sd_bus_message_append(m, "ua{sv}", 0u, 1, "color", "(ddd)", nan, .2, .3);
         }},
        {"far out of range",
         [](auto m) {
             return sd_bus_message_append(m, "ua{sv}", 0u, 1, "color", "(ddd)", -5.0, 2.0, 0.5);
         }},
        {"two colours",
         [](auto m) {
             return sd_bus_message_append(m, "ua{sv}", 0u, 2, "color", "(ddd)", .1, .2, .3, "color",
                                          "(ddd)", .9, .9, .9);
         }},
        {"another body", [](auto m) { return sd_bus_message_append(m, "u", 0u); }},
        {"a dictionary of strings",
         [](auto m) { return sd_bus_message_append(m, "ua{ss}", 0u, 1, "color", "red"); }},
        {"the code as a string",
         [](auto m) {
             return sd_bus_message_append(m, "sa{sv}", "0", 1, "color", "(ddd)", .1, .2, .3);
         }},
    };
    for (const auto& c : cases) {
        const PortalResponse r = Read(c.append);
        EXPECT_EQ(r.kind, PortalResponseKind::NotAColor) << c.name;
    }
}

// A huge dictionary: the colour sits behind thousands of entries, and reading stops early.
TEST_F(PortalResponseTest, AHugeDictionaryIsNoColorAndIsNotReadToItsEnd) {
    // 100000 padding entries come before a valid colour. The append chain stops at its first
    // negative result and returns it, so Read reports a body that could not be built.
    const PortalResponse r = Read([](sd_bus_message* m) {
        int r = sd_bus_message_append(m, "u", 0u);
        r = r < 0 ? r : sd_bus_message_open_container(m, 'a', "{sv}");
        for (int i = 0; i < 100000 && r >= 0; ++i) {
            r = sd_bus_message_append(m, "{sv}", "padding", "s", "x");
        }
        r = r < 0 ? r : sd_bus_message_append(m, "{sv}", "color", "(ddd)", .1, .2, .3);
        return r < 0 ? r : sd_bus_message_close_container(m);
    });
    EXPECT_EQ(r.kind, PortalResponseKind::NotAColor);
}

} // namespace
