/*
 * Tests AnswerPing and AdvertiseWindowProtocols against one Xvfb server shared by the whole suite.
 * Each test opens its own connection and an unmapped 10x10 window. Ping builds a WM_PROTOCOLS
 * client message naming that window. The tests either pass it on unchanged, expecting a
 * RootMessageWatcher on another connection to see an identical copy at the root, or spoil one
 * field, expecting a refusal and silence at the root. The watcher is connected before AnswerPing
 * runs, so a forwarded message cannot slip past it.
 */
#include "desktop/windowmanager/WindowManagerPing.h"

// gtest before Xlib: Xlib's None and Bool macros break gtest's headers.
#include <gtest/gtest.h>

#include "tests/e2e/support/RootMessageWatcher.h"
#include "tests/e2e/support/XConnection.h"
#include "tests/e2e/support/XvfbServer.h"

#include <X11/Xatom.h>

#include <memory>

namespace {

// AnswerPing is handed every event another client sends: only a well-formed ping for the window
// it reached may go back to the root.
class WindowManagerPingTest : public ::testing::Test {
  protected:
    // One server for all tests in the suite: a single 320x240 screen at depth 24.
    static void SetUpTestSuite() {
        server_ = std::make_unique<XvfbServer>(std::vector<XvfbScreen>{{320, 240, 24}});
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        // A server that failed to start stops each test here and reports its reason.
        ASSERT_TRUE(server_->IsRunning()) << server_->Failure();
        display_ = OpenXConnection(server_->DisplayName());
        ASSERT_TRUE(display_);
        Display* d = display_.get();
        window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
        // XSync makes sure the window exists on the server before any test names it.
        XSync(d, False);
    }

    // Follows the EWMH ping layout: l[0] is the protocol atom, l[1] a timestamp (any value, here
    // 4242) and l[2] the window. l[3] and l[4] stay zero because the event is value-initialised.
    XEvent Ping() const {
        Display* d = display_.get();
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window_;
        event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "_NET_WM_PING", False));
        event.xclient.data.l[1] = 4242;
        event.xclient.data.l[2] = static_cast<long>(window_);
        return event;
    }

    static inline std::unique_ptr<XvfbServer> server_;
    XConnection display_;
    Window window_ = 0;
};

TEST_F(WindowManagerPingTest, AWellFormedPingGoesBackToTheRootUnchanged) {
    RootMessageWatcher watcher(server_->DisplayName(), "WM_PROTOCOLS");
    ASSERT_TRUE(watcher.Connected());
    const XEvent ping = Ping();
    EXPECT_TRUE(AnswerPing(display_.get(), ping));
    // An empty optional means no WM_PROTOCOLS message reached the root within the wait.
    const std::optional<XClientMessageEvent> answer = watcher.Next(5000);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->window, DefaultRootWindow(display_.get()));
    EXPECT_EQ(answer->format, 32);
    // All five longs are compared, so the zeros in l[3] and l[4] must come back too.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(answer->data.l[i], ping.xclient.data.l[i]) << "data.l[" << i << "]";
    }
}

TEST_F(WindowManagerPingTest, EverythingElseIsLeftAlone) {
    Display* d = display_.get();
    struct Case {
        const char* what;
        void (*spoil)(XEvent&, Display*, Window);
    } cases[] = {
        {"a closing request",
         [](XEvent& e, Display* dd, Window) {
             e.xclient.data.l[0] = static_cast<long>(XInternAtom(dd, "WM_DELETE_WINDOW", False));
         }},
        {"another message type",
         [](XEvent& e, Display* dd, Window) {
             e.xclient.message_type = XInternAtom(dd, "_NET_WM_STATE", False);
         }},
        {"8-bit data", [](XEvent& e, Display*, Window) { e.xclient.format = 8; }},
        {"16-bit data", [](XEvent& e, Display*, Window) { e.xclient.format = 16; }},
        {"a ping naming another window",
         [](XEvent& e, Display*, Window w) { e.xclient.data.l[2] = static_cast<long>(w + 1); }},
        {"a ping naming no window", [](XEvent& e, Display*, Window) { e.xclient.data.l[2] = 0; }},
        {"a property notice", [](XEvent& e, Display*, Window) { e.type = PropertyNotify; }},
    };
    RootMessageWatcher watcher(server_->DisplayName(), "WM_PROTOCOLS");
    ASSERT_TRUE(watcher.Connected());
    // Each case starts from a fresh, well-formed ping and changes one thing, so each refusal is
    // due to that change alone.
    for (const Case& c : cases) {
        XEvent event = Ping();
        c.spoil(event, d, window_);
        EXPECT_FALSE(AnswerPing(d, event)) << c.what;
    }
    // One short wait after all the cases: an event forwarded by any case would show up here.
    EXPECT_FALSE(watcher.Next(300)) << "something reached the root";
}

TEST_F(WindowManagerPingTest, AdvertisesPingBesideClosing) {
    Display* d = display_.get();
    AdvertiseWindowProtocols(d, window_);
    Atom* atoms = nullptr;
    int count = 0;
    // Zero means the window has no WM_PROTOCOLS property. The array is copied before XFree
    // releases it.
    ASSERT_NE(XGetWMProtocols(d, window_, &atoms, &count), 0);
    std::vector<Atom> protocols(atoms, atoms + count);
    XFree(atoms);
    // The vectors are compared in order, so the closing protocol must come before the ping.
    EXPECT_EQ(protocols, (std::vector<Atom>{XInternAtom(d, "WM_DELETE_WINDOW", False),
                                            XInternAtom(d, "_NET_WM_PING", False)}));
}

} // namespace
