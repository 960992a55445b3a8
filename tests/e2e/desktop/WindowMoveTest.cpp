#include "desktop/windowmanager/WindowMove.h"

#include "desktop/windowmanager/FrameExtents.h"

// gtest before Xlib: Xlib's None and Bool macros break gtest's headers.
#include <gtest/gtest.h>

#include "tests/e2e/support/WaitUntil.h"
#include "tests/e2e/support/XConnection.h"
#include "tests/e2e/support/XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>

#include <memory>

namespace {

struct Point {
    int x;
    int y;
    bool operator==(const Point&) const = default;
};

Point RootPosition(Display* display, Window window) {
    Point p{0, 0};
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &p.x, &p.y, &child);
    return p;
}

Window Parent(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) {
        return 0;
    }
    if (children != nullptr) {
        XFree(children);
    }
    return parent;
}

// True when a client other than the asking one holds the pointer.
bool PointerGrabbedElsewhere(const std::string& displayName) {
    const XConnection probe = OpenXConnection(displayName);
    if (!probe) {
        return false;
    }
    const int result = XGrabPointer(probe.get(), DefaultRootWindow(probe.get()), False, 0,
                                    GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (result == GrabSuccess) {
        XUngrabPointer(probe.get(), CurrentTime);
    }
    XSync(probe.get(), False);
    return result == AlreadyGrabbed;
}

class WindowMoveTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<XvfbServer>(std::vector<XvfbScreen>{{640, 480, 24}});
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(server_->IsRunning()) << server_->Failure();
        display_ = OpenXConnection(server_->DisplayName());
        ASSERT_TRUE(display_);
        Display* d = display_.get();
        window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 100, 80, 200, 120, 0, 0, 0);
        XSelectInput(d, window_, ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
        XSync(d, False);
    }

    void TearDown() override {
        if (display_) {
            XDestroyWindow(display_.get(), window_);
            XSync(display_.get(), False);
        }
        if (server_->HasWindowManager()) {
            server_->StopWindowManager();
        }
    }

    void SetRootProperty(const char* name, Atom type, const long* items, int count) {
        Display* d = display_.get();
        XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, name, False), type, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(items), count);
        XSync(d, False);
    }

    static inline std::unique_ptr<XvfbServer> server_;
    XConnection display_;
    Window window_ = 0;
};

TEST_F(WindowMoveTest, RefusedWithoutAWindowManager) {
    EXPECT_FALSE(StartWindowManagerMove(display_.get(), window_, 150, 100));
}

TEST_F(WindowMoveTest, RefusedWhenTheHintsAreLeftOverFromAnEndedManager) {
    Display* d = display_.get();
    // An ended manager's hints still list the move, but its check window is gone.
    const Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(d, gone);
    const long supported[] = {static_cast<long>(XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False)),
                              static_cast<long>(XInternAtom(d, "_NET_WM_MOVERESIZE", False))};
    SetRootProperty("_NET_SUPPORTED", XA_ATOM, supported, 2);
    const long check[] = {static_cast<long>(gone)};
    SetRootProperty("_NET_SUPPORTING_WM_CHECK", XA_WINDOW, check, 1);
    EXPECT_FALSE(StartWindowManagerMove(d, window_, 150, 100));

    // A check window that does not name itself does not count either.
    const Window stranger = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const long strangerCheck[] = {static_cast<long>(stranger)};
    SetRootProperty("_NET_SUPPORTING_WM_CHECK", XA_WINDOW, strangerCheck, 1);
    EXPECT_FALSE(StartWindowManagerMove(d, window_, 150, 100));

    // The same hints on a check window that names itself: taken as a live manager.
    XChangeProperty(d, stranger, XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strangerCheck), 1);
    XSync(d, False);
    EXPECT_TRUE(StartWindowManagerMove(d, window_, 150, 100));

    XDestroyWindow(d, stranger);
    XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False));
    XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTED", False));
    XSync(d, False);
}

TEST_F(WindowMoveTest, TheWindowManagerMovesTheWindowWithThePointer) {
    ASSERT_TRUE(server_->StartWindowManager()) << server_->Failure();
    Display* d = display_.get();
    int xtestEvent = 0;
    int xtestError = 0;
    int major = 0;
    int minor = 0;
    ASSERT_TRUE(XTestQueryExtension(d, &xtestEvent, &xtestError, &major, &minor));
    // Mapped once the manager runs, as the program's window is (openbox does not move the
    // windows it adopts at its own start this way).
    XMapWindow(d, window_);
    XSync(d, False);
    // Once framed and shown, the window sits still until moved.
    ASSERT_TRUE(WaitUntil(
        [&] {
            XWindowAttributes attributes{};
            return Parent(d, window_) != DefaultRootWindow(d) &&
                   XGetWindowAttributes(d, window_, &attributes) &&
                   attributes.map_state == IsViewable;
        },
        10000))
        << "never framed";
    const Point before = RootPosition(d, window_);

    // As in the program: button 1 goes down on the window, which then holds the pointer.
    const Point press{before.x + 50, before.y + 40};
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, press.x, press.y);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    // The program calls on the press it receives, after the manager's click-to-focus grab
    // has let the press through.
    XEvent pressEvent{};
    ASSERT_TRUE(WaitUntil(
        [&] { return XCheckTypedWindowEvent(d, window_, ButtonPress, &pressEvent); }, 10000));
    ASSERT_TRUE(StartWindowManagerMove(d, window_, press.x, press.y));
    // Probing the grab before the manager has taken it would steal it. The manager handles
    // our messages in order, so once it answers a later one it has started the move.
    const Window barrier = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    ASSERT_GT(WindowFrameExtents(d, barrier, 10000).top, 0) << "the manager does not answer";
    XDestroyWindow(d, barrier);
    ASSERT_TRUE(PointerGrabbedElsewhere(server_->DisplayName()))
        << "the window manager did not take the pointer";

    XTestFakeRelativeMotionEvent(d, 60, 35, CurrentTime);
    XSync(d, False);
    const Point expected{before.x + 60, before.y + 35};
    EXPECT_TRUE(WaitUntil([&] { return RootPosition(d, window_) == expected; }, 10000))
        << "at " << RootPosition(d, window_).x << "," << RootPosition(d, window_).y << ", expected "
        << expected.x << "," << expected.y;

    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    EXPECT_TRUE(WaitUntil([&] { return !PointerGrabbedElsewhere(server_->DisplayName()); }, 10000))
        << "the move did not end with the button";
}

} // namespace
