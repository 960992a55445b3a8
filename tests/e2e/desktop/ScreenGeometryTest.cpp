/*
 * Checks screen bounds, DPI and window frame extents against real Xvfb servers. Each fixture
 * starts one server per suite and shares it through a static pointer, while SetUp opens a fresh
 * connection for every test. SetUp also fails each test early if the server did not start, or, for
 * FrameExtentsTest, if the window manager did not. ScreenGeometryTest runs with no window manager
 * and writes root properties itself. FrameExtentsTest compares the reported extents with the
 * geometry of the frame the manager builds.
 */
#include "desktop/screen/ScreenGeometry.h"
#include "desktop/windowmanager/FrameExtents.h"

// gtest before Xlib: Xlib's None and Bool macros break gtest's headers.
#include <gtest/gtest.h>

#include "tests/e2e/support/WaitUntil.h"
#include "tests/e2e/support/XConnection.h"
#include "tests/e2e/support/XvfbServer.h"

#include <X11/Xatom.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// A server without a window manager: the tests write the root properties themselves.
class ScreenGeometryTest : public ::testing::Test {
  protected:
    // Runs once for all ScreenGeometryTest tests, so root properties written by one test stay on
    // the server for the next.
    static void SetUpTestSuite() {
        server_ = std::make_unique<XvfbServer>(
            std::vector<XvfbScreen>{{kScreenWidth, kScreenHeight, 24}});
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(server_->IsRunning()) << server_->Failure();
        display_ = OpenXConnection(server_->DisplayName());
        ASSERT_TRUE(display_);
    }

    // With only_if_exists False the atom is created when absent, so a property can be set under a
    // name the server has not seen before.
    Atom Intern(const char* name) const { return XInternAtom(display_.get(), name, False); }

    void SetRootProperty(const char* name, Atom type, int format, const void* data, int count) {
        XChangeProperty(display_.get(), DefaultRootWindow(display_.get()), Intern(name), type,
                        format, PropModeReplace, static_cast<const unsigned char*>(data), count);
        // The sync makes the server apply the change before the next connection is opened and
        // reads the root properties.
        XSync(display_.get(), False);
    }

    void DeleteRootProperty(const char* name) {
        XDeleteProperty(display_.get(), DefaultRootWindow(display_.get()), Intern(name));
        XSync(display_.get(), False);
    }

    static inline std::unique_ptr<XvfbServer> server_;
    XConnection display_;
};

const ScreenRect wholeScreen{0, 0, kScreenWidth, kScreenHeight};

TEST_F(ScreenGeometryTest, BoundsAreTheWholeScreen) {
    EXPECT_EQ(ScreenBounds(display_.get()), wholeScreen);
}

TEST_F(ScreenGeometryTest, DpiComesFromTheXftResource) {
    struct DpiCase {
        std::optional<std::string> resources; // the RESOURCE_MANAGER text; none: absent
        double expected;
    };
    // Invalid values fall back to 96 rather than being clamped: zero, negatives, 5000, nan, inf,
    // words, a unit suffix and an empty value all give 96. Tabs and a trailing space around a
    // valid number are accepted.
    const std::vector<DpiCase> cases = {
        {"Xft.dpi: 120\n", 120.0},
        {"Xft.antialias:\t1\nXft.dpi:\t144.5\nXft.hinting:\t1\n", 144.5},
        {"Xft.dpi: 96\n", 96.0},
        {"Xft.dpi: 192 \n", 192.0},
        {"Xft.dpi: 0\n", 96.0},
        {"Xft.dpi: -120\n", 96.0},
        {"Xft.dpi: 5000\n", 96.0},
        {"Xft.dpi: nan\n", 96.0},
        {"Xft.dpi: inf\n", 96.0},
        {"Xft.dpi: large\n", 96.0},
        {"Xft.dpi: 120dpi\n", 96.0},
        {"Xft.dpi:\n", 96.0},
        {"XTerm*background: black\n", 96.0},
        {std::nullopt, 96.0},
    };
    for (const DpiCase& c : cases) {
        if (c.resources) {
            SetRootProperty("RESOURCE_MANAGER", XA_STRING, 8, c.resources->data(),
                            static_cast<int>(c.resources->size()));
        } else {
            // The absent case is last, so the suite's later tests start with no RESOURCE_MANAGER
            // property on the root.
            DeleteRootProperty("RESOURCE_MANAGER");
        }
        // Resources are read when a display is opened, as every X program reads them.
        const XConnection fresh = OpenXConnection(server_->DisplayName());
        ASSERT_TRUE(fresh);
        EXPECT_DOUBLE_EQ(ScreenDpi(fresh.get()), c.expected)
            << (c.resources ? *c.resources : "no resources");
    }
}

TEST_F(ScreenGeometryTest, DpiSetWithXrdbIsSeen) {
    // The process id keeps the file name apart from other runs of the test on the same machine.
    const std::string file = "/tmp/tincturo-dpi-" + std::to_string(getpid());
    {
        FILE* out = std::fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs("Xft.dpi: 168\n", out);
        std::fclose(out);
    }
    const int status = server_->RunProgram({"xrdb", "-merge", file});
    // The file is removed before the status is checked, so a failed assertion does not leave it
    // behind.
    std::remove(file.c_str());
    ASSERT_EQ(status, 0) << server_->Log();
    const XConnection fresh = OpenXConnection(server_->DisplayName());
    ASSERT_TRUE(fresh);
    // 168 appears in none of the table cases, so reading it shows the merge itself reached the
    // server.
    EXPECT_DOUBLE_EQ(ScreenDpi(fresh.get()), 168.0);
}

TEST_F(ScreenGeometryTest, NoFrameWithoutAWindowManager) {
    Display* d = display_.get();
    const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 100, 80, 0, 0, 0);
    XMapWindow(d, window);
    XSync(d, False);
    // With no manager, nothing ever sets the extents, and the call is expected to give all zeros
    // rather than fail.
    EXPECT_EQ(WindowFrameExtents(d, window, 300), (FrameExtents{0, 0, 0, 0}));
    XDestroyWindow(d, window);
}

// With openbox managing the screen.
class FrameExtentsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<XvfbServer>(std::vector<XvfbScreen>{{640, 480, 24}});
        if (server_->IsRunning()) {
            // The manager is started only on a running server; SetUp then fails every test if
            // either step did not work.
            server_->StartWindowManager();
        }
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(server_->HasWindowManager()) << server_->Failure();
        display_ = OpenXConnection(server_->DisplayName());
        ASSERT_TRUE(display_);
    }

    Window CreateWindow(int width, int height) {
        Display* d = display_.get();
        return XCreateSimpleWindow(d, DefaultRootWindow(d), 40, 40, width, height, 0, 0, 0);
    }

    static inline std::unique_ptr<XvfbServer> server_;
    XConnection display_;
};

TEST_F(FrameExtentsTest, AnUnmappedWindowGetsThemOnRequest) {
    // Before mapping, only the request makes the window manager set the property.
    const Window window = CreateWindow(200, 150);
    XSync(display_.get(), False);
    const FrameExtents extents = WindowFrameExtents(display_.get(), window, 10000);
    EXPECT_GT(extents.top, 0) << "a title bar";
    EXPECT_GE(extents.left, 0);
    // Only left and right are required to be equal; top must hold a title bar, and the bottom may
    // be zero.
    EXPECT_EQ(extents.left, extents.right);
    EXPECT_GE(extents.bottom, 0);
    XDestroyWindow(display_.get(), window);
}

TEST_F(FrameExtentsTest, AMappedWindowsExtentsMatchItsFrame) {
    Display* d = display_.get();
    const int width = 220;
    const int height = 130;
    const Window window = CreateWindow(width, height);
    XMapWindow(d, window);
    XSync(d, False);
    // The frame is the window's ancestor just below the root, once the manager reparents it.
    const auto topLevel = [&]() -> Window {
        Window current = window;
        for (;;) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(d, current, &root, &parent, &children, &count)) {
                return 0;
            }
            if (children != nullptr) {
                XFree(children);
            }
            if (parent == root) {
                return current;
            }
            current = parent;
        }
    };
    // Polls until the manager has reparented the window, so the extents are compared with a real
    // frame.
    ASSERT_TRUE(WaitUntil([&] { return topLevel() != window; }, 10000)) << "never framed";
    const FrameExtents extents = WindowFrameExtents(d, window, 10000);

    Window root = 0;
    int frameX = 0;
    int frameY = 0;
    unsigned int frameWidth = 0;
    unsigned int frameHeight = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    ASSERT_TRUE(XGetGeometry(d, topLevel(), &root, &frameX, &frameY, &frameWidth, &frameHeight,
                             &border, &depth));
    int clientX = 0;
    int clientY = 0;
    Window child = 0;
    XTranslateCoordinates(d, window, root, 0, 0, &clientX, &clientY, &child);
    // XGetGeometry gives the frame's size inside its border but its position at the outer corner,
    // so the border is added twice to reach the far edges.
    const int outerWidth = static_cast<int>(frameWidth + 2 * border);
    const int outerHeight = static_cast<int>(frameHeight + 2 * border);
    EXPECT_GT(extents.top, 0);
    // Example: a borderless 230 by 160 frame at 100,100 and a client at 105,125 give left 5 and
    // top 25, right 100+230-(105+220) = 5 and bottom 100+160-(125+130) = 5.
    EXPECT_EQ(extents.left, clientX - frameX);
    EXPECT_EQ(extents.top, clientY - frameY);
    EXPECT_EQ(extents.right, frameX + outerWidth - (clientX + width));
    EXPECT_EQ(extents.bottom, frameY + outerHeight - (clientY + height));
    XDestroyWindow(d, window);
}

} // namespace
