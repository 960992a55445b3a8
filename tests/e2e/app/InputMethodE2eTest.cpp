// Typing through the X input method, which the program opens only when an edit first takes the
// focus: a dead key then a letter must compose into one character in a field reached by the
// keyboard alone (the pointer never in the window) and in one reached by a click.
#include "tests/e2e/app/TincturoSession.h"

#include "tests/e2e/support/WaitUntil.h"

#include <X11/keysym.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace MainLayout;

// Gives `symbol` a keycode of the server's keyboard that has none, as a layout with dead keys
// would; the program hears of it through MappingNotify.
bool MapSpareKey(Display* display, KeySym symbol) {
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(minCode), maxCode - minCode + 1,
                                      &perCode);
    int spare = 0;
    for (int code = maxCode; code >= minCode && spare == 0; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i) {
            empty = empty && map[(code - minCode) * perCode + i] == NoSymbol;
        }
        if (empty) {
            spare = code;
        }
    }
    XFree(map);
    if (spare == 0) {
        return false;
    }
    XChangeKeyboardMapping(display, spare, 1, &symbol, 1);
    XSync(display, False);
    return true;
}

class InputMethodE2eTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready());
        ASSERT_TRUE(session_.Start());
        ASSERT_TRUE(session_.WaitUntilShown());
        ASSERT_TRUE(MapSpareKey(session_.X(), XK_dead_acute));
        // Time for the program to take the new keyboard map before the first key.
        XSync(session_.X(), False);
        usleep(200 * 1000);
    }

    TincturoSession session_;
};

TEST_F(InputMethodE2eTest, ADeadKeyComposesInAFieldReachedByTab) {
    // The pointer stays off the window, in the screen's corner: nothing but keys reach it.
    session_.Input().MoveTo(0, 0);
    FakeInput& input = session_.Input();
    // The focus starts on the red slider; three Tabs reach the HTML field, all its text selected.
    for (int tab = 0; tab < 3; ++tab) {
        ASSERT_TRUE(input.Tap(XK_Tab));
    }
    ASSERT_TRUE(input.Tap(XK_dead_acute));
    ASSERT_TRUE(input.Tap(XK_e));
    ASSERT_TRUE(input.Tap(XK_a, {XK_Control_L}));
    EXPECT_EQ(session_.CopyFocused(), "\xC3\xA9") << session_.Log(); // é
}

TEST_F(InputMethodE2eTest, ADeadKeyComposesInAClickedFieldAndPlainKeysStayPlain) {
    FakeInput& input = session_.Input();
    session_.Click(kRed.Centre());
    ASSERT_TRUE(input.Tap(XK_a, {XK_Control_L}));
    ASSERT_TRUE(input.Tap(XK_dead_acute));
    ASSERT_TRUE(input.Tap(XK_a));
    ASSERT_TRUE(input.Tap(XK_b));
    ASSERT_TRUE(input.Tap(XK_a, {XK_Control_L}));
    EXPECT_EQ(session_.CopyFocused(), "\xC3\xA1"
                                      "b")
        << session_.Log(); // áb
}

} // namespace
