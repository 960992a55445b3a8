/*
 * Checks that ReadPixelUnderPointer returns the colour shown at the pointer, packed with red in
 * the low byte, then green, then blue, as the expectations show: #123456 reads 0x00563412.
 * ScreenColorTest paints the root at 8, 16, 24 and 30 bits using xsetroot, an allocated colour or
 * raw channel codes, and starts one server per depth on first use. ScreenPixelTest uses one server
 * with two 24-bit screens to check single points, mapped windows and a pointer on the non-default
 * screen. Every test paints, syncs, warps the pointer, then reads.
 */
#include "desktop/screen/ScreenPixel.h"

// gtest before Xlib: Xlib's None and Bool macros break gtest's headers.
#include <gtest/gtest.h>

#include "tests/CaseName.h"
#include "tests/e2e/support/XConnection.h"
#include "tests/e2e/support/XvfbServer.h"

#include <X11/Xutil.h>

#include <bit>
#include <map>
#include <memory>
#include <ostream>

namespace {

// Setting the background alone changes nothing visible; XClearWindow repaints the root with it,
// and the sync makes the paint land before any pixel is read.
void PaintRoot(Display* display, unsigned long pixel) {
    const Window root = DefaultRootWindow(display);
    XSetWindowBackground(display, root, pixel);
    XClearWindow(display, root);
    XSync(display, False);
}

void WarpPointer(Display* display, Window root, int x, int y) {
    // A source window of None moves the pointer to x,y on the given root unconditionally, which is
    // also how the pointer is moved onto another screen.
    XWarpPointer(display, None, root, 0, 0, 0, 0, x, y);
    XSync(display, False);
}

// How a test puts its colour on the screen.
enum class Paint {
    Xsetroot,       // the xsetroot program, as a user would
    AllocatedColor, // the server's own choice of pixel for an "#rrggbb" colour
    ChannelCodes,   // a pixel built from raw channel values under the visual's masks
};

struct ScreenColorCase {
    const char* label;
    int depth;
    Paint paint;
    const char* color;              // "#rrggbb" for Xsetroot and AllocatedColour
    // Codes must fit their channel's width in the visual's masks, since PixelFromCodes shifts them
    // without masking.
    unsigned long red, green, blue; // channel values for ChannelCodes
    TColor expected;
};

void PrintTo(const ScreenColorCase& c, std::ostream* out) {
    *out << c.depth << "-bit " << c.label;
}

// Shifts each code to the lowest bit of its mask: with a red mask of 0xF800 the shift is 11, so
// red code 31 becomes 0xF800. The cases use it only on 16- and 30-bit screens.
unsigned long PixelFromCodes(const Visual* visual, const ScreenColorCase& c) {
    return (c.red << std::countr_zero(visual->red_mask)) |
           (c.green << std::countr_zero(visual->green_mask)) |
           (c.blue << std::countr_zero(visual->blue_mask));
}

// One server per screen depth, started when a case first needs it.
class ScreenColorTest : public ::testing::TestWithParam<ScreenColorCase> {
  protected:
    // Clearing the map destroys every server the suite started, whichever depths the cases asked
    // for.
    static void TearDownTestSuite() { servers_.clear(); }

    // operator[] inserts an empty pointer for a new depth, so each server is created on first use
    // and reused afterwards. A server that failed to start stays in the map and reports the same
    // failure to later cases of that depth.
    static XvfbServer& ServerOfDepth(int depth) {
        auto& server = servers_[depth];
        if (!server) {
            server = std::make_unique<XvfbServer>(std::vector<XvfbScreen>{{320, 240, depth}});
        }
        return *server;
    }

    static inline std::map<int, std::unique_ptr<XvfbServer>> servers_;
};

TEST_P(ScreenColorTest, ReadsThePaintedColor) {
    const ScreenColorCase& c = GetParam();
    XvfbServer& server = ServerOfDepth(c.depth);
    // Only a 30-bit screen may be missing from the Xvfb build; a failed start at any other depth
    // fails the case.
    if (!server.IsRunning() && c.depth == 30) {
        GTEST_SKIP() << "this Xvfb cannot start a 30-bit screen: " << server.Failure();
    }
    ASSERT_TRUE(server.IsRunning()) << server.Failure();
    const XConnection display = OpenXConnection(server.DisplayName());
    ASSERT_TRUE(display);
    Display* d = display.get();
    // Guards against a server whose default depth differs from the one asked for, which would test
    // a different visual.
    ASSERT_EQ(DefaultDepth(d, DefaultScreen(d)), c.depth);

    switch (c.paint) {
    case Paint::Xsetroot:
        ASSERT_EQ(server.RunProgram({"xsetroot", "-solid", c.color}), 0) << server.Log();
        break;
    case Paint::AllocatedColor: {
        XColor color{};
        const Colormap colormap = DefaultColormap(d, DefaultScreen(d));
        // XParseColor gives the colour's 16-bit channels and XAllocColor the pixel for them: a
        // colormap cell on 8 bits, a packed value on the true-colour depths.
        ASSERT_TRUE(XParseColor(d, colormap, c.color, &color));
        ASSERT_TRUE(XAllocColor(d, colormap, &color));
        PaintRoot(d, color.pixel);
        break;
    }
    case Paint::ChannelCodes:
        PaintRoot(d, PixelFromCodes(DefaultVisual(d, DefaultScreen(d)), c));
        break;
    }
    WarpPointer(d, DefaultRootWindow(d), 37, 23);
    // On 16 bits the read widens each code by repeating its top bits. In the uneven case, red 30
    // (11110) reads 11110111 = 0xF7, green 13 reads 0x34 and blue 1 reads 0x08. On 30 bits the top
    // eight of ten bits are kept, so 0x48 reads 0x12.
    EXPECT_EQ(ReadPixelUnderPointer(d), c.expected);
}

// Colours that survive the trip exactly: every one on 24 and 30 bits; on 16 bits those whose
// 5- or 6-bit value, widened, gives the same byte back (#84 = 10000|100, #10 = 000100|00).
INSTANTIATE_TEST_SUITE_P(
    Depths, ScreenColorTest,
    ::testing::Values(
        ScreenColorCase{"xsetroot #123456", 24, Paint::Xsetroot, "#123456", 0, 0, 0, 0x00563412},
        ScreenColorCase{"#123456", 24, Paint::AllocatedColor, "#123456", 0, 0, 0, 0x00563412},
        ScreenColorCase{"#F80000", 24, Paint::AllocatedColor, "#F80000", 0, 0, 0, 0x000000F8},
        ScreenColorCase{"#00FC00", 24, Paint::AllocatedColor, "#00FC00", 0, 0, 0, 0x0000FC00},
        ScreenColorCase{"#0000F8", 24, Paint::AllocatedColor, "#0000F8", 0, 0, 0, 0x00F80000},
        ScreenColorCase{"white", 24, Paint::AllocatedColor, "#FFFFFF", 0, 0, 0, 0x00FFFFFF},
        ScreenColorCase{"xsetroot #8410C6", 16, Paint::Xsetroot, "#8410C6", 0, 0, 0, 0x00C61084},
        ScreenColorCase{"#FF0000", 16, Paint::AllocatedColor, "#FF0000", 0, 0, 0, 0x000000FF},
        ScreenColorCase{"#00FF00", 16, Paint::AllocatedColor, "#00FF00", 0, 0, 0, 0x0000FF00},
        ScreenColorCase{"#0000FF", 16, Paint::AllocatedColor, "#0000FF", 0, 0, 0, 0x00FF0000},
        ScreenColorCase{"black", 16, Paint::AllocatedColor, "#000000", 0, 0, 0, 0x00000000},
        ScreenColorCase{"full red code", 16, Paint::ChannelCodes, nullptr, 31, 0, 0, 0x000000FF},
        ScreenColorCase{"full green code", 16, Paint::ChannelCodes, nullptr, 0, 63, 0, 0x0000FF00},
        ScreenColorCase{"full blue code", 16, Paint::ChannelCodes, nullptr, 0, 0, 31, 0x00FF0000},
        ScreenColorCase{"mixed codes", 16, Paint::ChannelCodes, nullptr, 16, 4, 24, 0x00C61084},
        ScreenColorCase{"uneven codes", 16, Paint::ChannelCodes, nullptr, 30, 13, 1, 0x000834F7},
        ScreenColorCase{"xsetroot #123456", 30, Paint::Xsetroot, "#123456", 0, 0, 0, 0x00563412},
        ScreenColorCase{"#F80000", 30, Paint::AllocatedColor, "#F80000", 0, 0, 0, 0x000000F8},
        ScreenColorCase{"white", 30, Paint::AllocatedColor, "#FFFFFF", 0, 0, 0, 0x00FFFFFF},
        ScreenColorCase{"10-bit codes", 30, Paint::ChannelCodes, nullptr, 0x48, 0xD0, 0x159,
                        0x00563412},
        ScreenColorCase{"full codes", 30, Paint::ChannelCodes, nullptr, 0x3FF, 0x3FF, 0x3FF,
                        0x00FFFFFF},
        // A palette screen: the pixel is an index, the colour comes from the colormap.
        ScreenColorCase{"xsetroot #123456", 8, Paint::Xsetroot, "#123456", 0, 0, 0, 0x00563412},
        ScreenColorCase{"#8410C6", 8, Paint::AllocatedColor, "#8410C6", 0, 0, 0, 0x00C61084}),
    CaseNamedBy([](const ScreenColorCase& c) {
        // Names each case by depth and label, so depth and label together must be unique across
        // the list.
        return std::to_string(c.depth) + "bit_" + c.label;
    }));

// Two 24-bit screens; the program's default screen is screen 0.
class ScreenPixelTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ =
            std::make_unique<XvfbServer>(std::vector<XvfbScreen>{{320, 240, 24}, {200, 100, 24}});
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(server_->IsRunning()) << server_->Failure();
        display_ = OpenXConnection(server_->DisplayName());
        ASSERT_TRUE(display_);
        root_ = DefaultRootWindow(display_.get());
    }

    // Allocates on screen 0's colormap, so these pixels suit the default screen; screen 1 is
    // painted with its own WhitePixel and BlackPixel instead.
    unsigned long Pixel(const char* color) const {
        XColor c{};
        const Colormap colormap = DefaultColormap(display_.get(), 0);
        XParseColor(display_.get(), colormap, color, &c);
        XAllocColor(display_.get(), colormap, &c);
        return c.pixel;
    }

    static inline std::unique_ptr<XvfbServer> server_;
    XConnection display_;
    Window root_ = 0;
};

TEST_F(ScreenPixelTest, ReadsExactlyThePixelAtThePointer) {
    Display* d = display_.get();
    PaintRoot(d, Pixel("#102030"));
    const GC gc = XCreateGC(d, root_, 0, nullptr);
    XSetForeground(d, gc, Pixel("#A0B0C0"));
    XDrawPoint(d, root_, gc, 100, 50);
    XFreeGC(d, gc);
    XSync(d, False);

    struct Spot {
        int x, y;
        TColor expected;
    };
    // Each neighbour one step away, in all four directions, must show the background. The drawn
    // point is read again at the end, after the other reads.
    for (const Spot spot :
         {Spot{100, 50, 0x00C0B0A0}, Spot{101, 50, 0x00302010}, Spot{99, 50, 0x00302010},
          Spot{100, 51, 0x00302010}, Spot{100, 49, 0x00302010}, Spot{100, 50, 0x00C0B0A0}}) {
        WarpPointer(d, root_, spot.x, spot.y);
        EXPECT_EQ(ReadPixelUnderPointer(d), spot.expected) << "at " << spot.x << "," << spot.y;
    }
}

TEST_F(ScreenPixelTest, ReadsWhatTheScreenShowsIncludingWindows) {
    Display* d = display_.get();
    PaintRoot(d, Pixel("#102030"));
    XSetWindowAttributes attributes{};
    // Override-redirect lets the window appear at once at 50,40 with size 60 by 30; 70,50 lies
    // inside it and 10,10 outside it.
    attributes.override_redirect = True;
    attributes.background_pixel = Pixel("#654321");
    const Window window =
        XCreateWindow(d, root_, 50, 40, 60, 30, 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(d, window);
    XSync(d, False);

    WarpPointer(d, root_, 70, 50);
    EXPECT_EQ(ReadPixelUnderPointer(d), 0x00214365);
    WarpPointer(d, root_, 10, 10);
    EXPECT_EQ(ReadPixelUnderPointer(d), 0x00302010);
    XDestroyWindow(d, window);
    XSync(d, False);
}

// The pointer's own screen is read, whichever screen the program opened by default.
TEST_F(ScreenPixelTest, APointerOnAnotherScreenReadsThatScreen) {
    Display* d = display_.get();
    ASSERT_EQ(ScreenCount(d), 2);
    PaintRoot(d, Pixel("#102030"));
    const Window second = RootWindow(d, 1);
    XSetWindowBackground(d, second, WhitePixel(d, 1));
    XClearWindow(d, second);
    const GC gc = XCreateGC(d, second, 0, nullptr);
    XSetForeground(d, gc, BlackPixel(d, 1));
    XDrawPoint(d, second, gc, 20, 20);
    XFreeGC(d, gc);
    XSync(d, False);
    WarpPointer(d, second, 20, 20);
    // The pointer is on screen 1 while the connection's default screen is 0. The black point reads
    // 0, one pixel to its right reads white, and warping back to screen 0 reads that screen's
    // background.
    EXPECT_EQ(ReadPixelUnderPointer(d), 0x00000000);
    WarpPointer(d, second, 21, 20);
    EXPECT_EQ(ReadPixelUnderPointer(d), 0x00FFFFFF);
    WarpPointer(d, root_, 20, 20);
    EXPECT_EQ(ReadPixelUnderPointer(d), 0x00302010);
}

} // namespace
