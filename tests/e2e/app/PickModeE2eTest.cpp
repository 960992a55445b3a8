// gtest first: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>

#include "desktop/pick/CodeGlyphs.h"
#include "tests/e2e/support/ChildProcess.h"
#include "tests/e2e/support/FakeInput.h"
#include "tests/e2e/support/ScreenPixels.h"
#include "tests/e2e/support/TextFile.h"
#include "tests/e2e/support/WaitUntil.h"
#include "tests/e2e/support/WindowQueries.h"
#include "tests/e2e/support/XConnection.h"
#include "tests/e2e/support/XvfbServer.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Generous: the sanitizer build is several times slower; a condition that holds ends the wait.
constexpr int kStartMs = 30000;
// The bound for waiting on a reaction to input once the pick is running, and the default wait for
// it to exit. kStartMs covers starting the program and its grab.
constexpr int kReactMs = 10000;

// The size of the suite's shared screen. PatternAt, the magnifier's edge checks and the clipping
// test all assume these bounds.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// A red square, for the one format with a name for its colour.
constexpr int kRedLeft = 400;
// The red square covers x and y from 400 to 439, well inside the 640 x 480 screen.
constexpr int kRedTop = 400;
constexpr int kRedSide = 40;

// The desktop every test picks from: each pixel differs from its neighbours, (x, y) being
// #XXYY56 (low bytes of x and y), with the red square on top.
std::uint32_t PatternAt(int x, int y) {
    // Inside the square every pixel is pure red. For example, (405, 405) gives 0xFF0000, which the
    // delphi format names clRed.
    if (x >= kRedLeft && x < kRedLeft + kRedSide && y >= kRedTop && y < kRedTop + kRedSide) {
        return 0xFF0000;
    }
    // Only the low byte of each coordinate is used, so the pattern repeats every 256 pixels. For
    // example, (18, 52) gives 0x12 << 16 | 0x34 << 8 | 0x56 = 0x123456, and (300, 7) gives
    // 0x2C0756, because 300 & 0xFF is 44, which is 0x2C.
    return static_cast<std::uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x56);
}

// Eight bytes hold '#', six upper-case hex digits and the terminator. %06X pads with zeros, so
// 0x0A0B0C becomes "#0A0B0C", the form the pick prints for html.
std::string Html(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", rgb);
    return text;
}

// status is empty when the child has not exited within the wait. out and err hold whatever the
// child wrote to its two files.
struct PickRun {
    std::optional<int> status;
    std::string out;
    std::string err;
};

class PickModeE2eTest : public ::testing::Test {
  protected:
    // One 24-bit server serves every test of the suite. Tests that need another depth, or two
    // screens, start a server of their own.
    static void SetUpTestSuite() {
        server_ = std::make_unique<XvfbServer>(std::vector<XvfbScreen>{{kWidth, kHeight, 24}});
    }
    static void TearDownTestSuite() { server_.reset(); }

    // The order matters. The connection needs the server, FakeInput needs the connection, and the
    // pattern must be painted before any test starts a pick. mkdtemp replaces the X's in place and
    // fails with a null result.
    void SetUp() override {
        ASSERT_TRUE(server_->IsRunning()) << server_->Failure();
        display_ = OpenXConnection(server_->DisplayName());
        ASSERT_TRUE(display_);
        input_ = std::make_unique<FakeInput>(display_.get());
        ASSERT_TRUE(input_->Available());
        char dir[] = "/tmp/tincturo-pick-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        PaintPattern();
    }

    // pid_ is still positive only when Finish never saw the child exit, so a pick left hanging is
    // ended here. Removing the directory works only once its two files are gone.
    void TearDown() override {
        if (pid_ > 0) {
            EndChild(pid_);
        }
        std::remove((dir_ + "/out").c_str());
        std::remove((dir_ + "/err").c_str());
        std::remove(dir_.c_str());
    }

    // Builds the pattern in a client-side image, copies it into a pixmap and makes that the root's
    // background. XClearWindow then shows it. PatternAt's RGB number is written as the raw pixel
    // value, which matches the channel layout of this suite's 24-bit screen.
    void PaintPattern() {
        Display* d = display_.get();
        const int screen = DefaultScreen(d);
        const Window root = DefaultRootWindow(d);
        const Pixmap pixmap = XCreatePixmap(d, root, kWidth, kHeight, DefaultDepth(d, screen));
        XImage* image = XCreateImage(d, DefaultVisual(d, screen), DefaultDepth(d, screen), ZPixmap,
                                     0, nullptr, kWidth, kHeight, 32, 0);
        // One row is bytes_per_line long, padded to 32 bits, so the buffer is that times the
        // height. XDestroyImage below frees it along with the image.
        image->data = static_cast<char*>(std::malloc(
            static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(kHeight)));
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                XPutPixel(image, x, y, PatternAt(x, y));
            }
        }
        const GC gc = XCreateGC(d, pixmap, 0, nullptr);
        XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, kWidth, kHeight);
        XFreeGC(d, gc);
        XDestroyImage(image);
        XSetWindowBackgroundPixmap(d, root, pixmap);
        XClearWindow(d, root);
        XFreePixmap(d, pixmap);
        // The sync puts the background on the screen before any test starts a pick that reads it.
        XSync(d, False);
    }

    // Starts `tincturo --pick` with these extra arguments, the pointer at (x, y).
    void StartPick(const std::vector<std::string>& arguments, int x, int y) {
        input_->MoveTo(x, y);
        std::vector<std::string> argv = {TINCTURO_BINARY, "--pick"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        pid_ = SpawnChildWithOutputs(argv, {"DISPLAY=" + server_->DisplayName()}, dir_ + "/out",
                                     dir_ + "/err");
        ASSERT_GT(pid_, 0);
    }

    // The magnifier, once the pick has grabbed and shown it.
    Window WaitForMagnifier() {
        Window found = None;
        WaitUntil(
            [&] {
                const std::vector<Window> popups = ViewablePopups(display_.get());
                found = popups.empty() ? None : popups.front();
                return found != None;
            },
            kStartMs);
        return found;
    }

    // pid_ is cleared only when the child really exited, so a timed-out child is still ended in
    // TearDown. Both files are read either way, so a failure can report what the child printed.
    PickRun Finish(int timeoutMs = kReactMs) {
        PickRun run;
        run.status = WaitForChildExit(pid_, timeoutMs);
        if (run.status) {
            pid_ = -1;
        }
        run.out = ReadTextFile(dir_ + "/out");
        run.err = ReadTextFile(dir_ + "/err");
        return run;
    }

    // Reads the pointer's position in root coordinates, which is where the pick's arrow-key warps
    // land. The child window, window-relative position and button state are ignored.
    RootPoint Pointer() {
        Window root = None;
        Window child = None;
        RootPoint at;
        int windowX = 0;
        int windowY = 0;
        unsigned int buttons = 0;
        XQueryPointer(display_.get(), DefaultRootWindow(display_.get()), &root, &child, &at.x,
                      &at.y, &windowX, &windowY, &buttons);
        return at;
    }

    static std::unique_ptr<XvfbServer> server_;
    XConnection display_;
    std::unique_ptr<FakeInput> input_;
    std::string dir_;
    pid_t pid_ = -1;
};

// The definition of the static that SetUpTestSuite fills and TearDownTestSuite resets.
std::unique_ptr<XvfbServer> PickModeE2eTest::server_;

// A null format means no --format argument at all. line is the exact stdout expected, newline
// included.
struct FormatCase {
    const char* format;
    int x;
    int y;
    const char* line;
};

// Each case runs a fresh pick. Going by the expected lines, #123456 prints as $00563412 in delphi
// form (blue, green, red) and as the decimals 18 52 86 in rgb form, while all joins the three with
// tabs.
TEST_F(PickModeE2eTest, AClickPrintsThePixelUnderThePointerInEachFormat) {
    const FormatCase cases[] = {
        {"html", 18, 52, "#123456\n"},
        {"delphi", 18, 52, "$00563412\n"},
        {"rgb", 18, 52, "18 52 86\n"},
        {"all", 18, 52, "#123456\t$00563412\t18 52 86\n"},
        {"delphi", kRedLeft + 5, kRedTop + 5, "clRed\n"},
        {"all", kRedLeft + 5, kRedTop + 5, "#FF0000\tclRed\t255 0 0\n"},
        {nullptr, 300, 7, "#2C0756\n"}, // html when no format is given
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.format ? c.format : "(default)") << " at " << c.x << "," << c.y);
        // Started elsewhere: the pick must follow the pointer there before the click.
        StartPick(c.format ? std::vector<std::string>{"--format", c.format}
                           : std::vector<std::string>{},
                  100, 100);
        ASSERT_NE(WaitForMagnifier(), None) << server_->Log();
        input_->Click(c.x, c.y);
        const PickRun run = Finish();
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.line);
        EXPECT_EQ(run.err, "");
        // The files are removed between cases, so each case reads only its own run's output.
        std::remove((dir_ + "/out").c_str());
        std::remove((dir_ + "/err").c_str());
        // Once the pick has exited, its magnifier must no longer be viewable.
        EXPECT_TRUE(ViewablePopups(display_.get()).empty()) << "the magnifier is gone";
    }
}

// A click made as soon as the grab is taken, the magnifier perhaps not up yet, picks the pixel
// under it.
TEST_F(PickModeE2eTest, AClickAsSoonAsThePickHasGrabbedPicksThePixelUnderIt) {
    // PatternAt(40, 60) is red 40, green 60 and blue 0x56, which is 86 in decimal, hence "40 60
    // 86".
    StartPick({"--format", "rgb"}, 40, 60);
    // The test waits for the grab rather than for the magnifier, so the button goes down as early
    // as the pick can take it.
    ASSERT_TRUE(
        WaitUntil([&] { return PointerGrabbedByAnotherClient(server_->DisplayName()); }, kStartMs));
    // Press and Release are given no coordinates. The pointer stays where StartPick put it, at
    // (40, 60).
    input_->Press();
    input_->Release();
    const PickRun run = Finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "40 60 86\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(PickModeE2eTest, ReturnPicksTooAndTheFormatMayFollowAnEqualsSign) {
    // The format is passed as a single --format=rgb argument. The expected 201 33 86 is
    // PatternAt(201, 33) in decimal.
    StartPick({"--format=rgb"}, 201, 33);
    ASSERT_NE(WaitForMagnifier(), None);
    ASSERT_TRUE(input_->Tap(XK_Return));
    const PickRun run = Finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "201 33 86\n");
}

// dx and dy are the pointer movement the key must cause. shift adds Shift_L to the tap.
struct ArrowCase {
    const char* label;
    KeySym key;
    bool shift;
    int dx;
    int dy;
};

// Every case starts a new pick at the same place. It checks that the pointer was warped by the key
// and that Return picks the pixel at the new place.
TEST_F(PickModeE2eTest, ArrowKeysMoveOnePixelAndTenWithShift) {
    const ArrowCase cases[] = {
        {"Right", XK_Right, false, 1, 0},
        {"Left", XK_Left, false, -1, 0},
        {"Up", XK_Up, false, 0, -1},
        {"Down", XK_Down, false, 0, 1},
        {"Shift+Right", XK_Right, true, 10, 0},
        {"Shift+Left", XK_Left, true, -10, 0},
        {"Shift+Up", XK_Up, true, 0, -10},
        {"Shift+Down", XK_Down, true, 0, 10},
    };
    constexpr int startX = 150;
    constexpr int startY = 120;
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(c.label);
        StartPick({}, startX, startY);
        ASSERT_NE(WaitForMagnifier(), None);
        ASSERT_TRUE(c.shift ? input_->Tap(c.key, {XK_Shift_L}) : input_->Tap(c.key));
        // For example, Shift+Right from (150, 120) must put the pointer at (160, 120). The pick
        // then prints Html(PatternAt(160, 120)), which is "#A07856".
        const RootPoint expected{startX + c.dx, startY + c.dy};
        EXPECT_TRUE(WaitUntil([&] { return Pointer() == expected; }, kReactMs))
            << "pointer at " << Pointer().x << "," << Pointer().y;
        ASSERT_TRUE(input_->Tap(XK_Return));
        const PickRun run = Finish();
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, Html(PatternAt(expected.x, expected.y)) + "\n");
        std::remove((dir_ + "/out").c_str());
        std::remove((dir_ + "/err").c_str());
    }
}

// The keys come in one burst, faster than the pick's warps reach the server: each must still
// go on from where the one before put the pointer.
TEST_F(PickModeE2eTest, ArrowKeysStopAtTheScreenEdgeAndKeepUpWithFastTyping) {
    // A trace from (3, 0). Shift+Left would go 10 left but stops at x 0. Up stays at y 0 on the
    // top edge. Down goes to y 1, and Right to x 1, ending at (1, 1).
    StartPick({}, 3, 0);
    ASSERT_NE(WaitForMagnifier(), None);
    ASSERT_TRUE(input_->Tap(XK_Left, {XK_Shift_L}));
    ASSERT_TRUE(input_->Tap(XK_Up));
    ASSERT_TRUE(input_->Tap(XK_Down));
    ASSERT_TRUE(input_->Tap(XK_Right));
    ASSERT_TRUE(input_->Tap(XK_Return));
    const PickRun run = Finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Html(PatternAt(1, 1)) + "\n") << run.err;
    EXPECT_EQ(Pointer(), (RootPoint{1, 1}));
}

TEST_F(PickModeE2eTest, EscapeOrARightClickCancelsWithNoOutput) {
    // Each cancel must give status 1, print nothing, remove the magnifier and release the grab.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "right click");
        StartPick({"--format", "all"}, 50, 60);
        ASSERT_NE(WaitForMagnifier(), None);
        if (escape) {
            ASSERT_TRUE(input_->Tap(XK_Escape));
        } else {
            // A Button3 click close to the start position. The right button cancels wherever it is
            // pressed.
            input_->Click(55, 60, Button3);
        }
        const PickRun run = Finish();
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(ViewablePopups(display_.get()).empty());
        EXPECT_FALSE(PointerGrabbedByAnotherClient(server_->DisplayName()))
            << "the grab ends with the pick";
    }
}

// Another connection holds one of the two grabs before the pick starts. The pick must give up with
// status 2 and name the device that is held.
TEST_F(PickModeE2eTest, AGrabHeldByAnotherClientEndsWithStatusTwoAndAMessage) {
    for (const bool keyboard : {false, true}) {
        SCOPED_TRACE(keyboard ? "keyboard held" : "pointer held");
        XConnection holder = OpenXConnection(server_->DisplayName());
        ASSERT_TRUE(holder);
        const Window root = DefaultRootWindow(holder.get());
        const int held = keyboard
                             ? XGrabKeyboard(holder.get(), root, False, GrabModeAsync,
                                             GrabModeAsync, CurrentTime)
                             : XGrabPointer(holder.get(), root, False, ButtonPressMask,
                                            GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        ASSERT_EQ(held, GrabSuccess);
        // The sync makes sure the grab is in place at the server before the pick is spawned.
        XSync(holder.get(), False);
        StartPick({}, 100, 100);
        // The failure comes during startup, so the wait uses the longer start bound.
        const PickRun run = Finish(kStartMs);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(keyboard ? "another program holds the keyboard"
                                        : "another program holds the pointer"),
                  std::string::npos)
            << run.err;
        // No magnifier may be mapped when the grab fails.
        EXPECT_TRUE(ViewablePopups(display_.get()).empty()) << "no magnifier without the grab";
        std::remove((dir_ + "/out").c_str());
        std::remove((dir_ + "/err").c_str());
    }
}

// An unknown format must be rejected with status 2 and an error message, without a magnifier or a
// grab having any part in it.
TEST_F(PickModeE2eTest, WrongArgumentsEndWithStatusTwoBeforeAnyGrab) {
    StartPick({"--format", "hsl"}, 100, 100);
    const PickRun run = Finish(kStartMs);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("unknown format \"hsl\""), std::string::npos) << run.err;
}

// The magnifier's cell (column, row) shows the screen pixel at pointer + (column - 4, row - 4).
constexpr int kCells = 9;
// At 96 dpi each cell is 11 pixels square, so the grid is 99 pixels wide.
constexpr int kZoom = 11;
// The border drawn round the magnifier, outside the box that RootBox reports.
constexpr int kBorder = 1;

// The height of the strip that shows the code under the grid, at 96 dpi.
constexpr int kStripHeight = 20;

// The magnifier's measures at an integer multiple of 96 dpi: each of its 96-dpi ones times that.
struct Measures {
    int zoom;
    int border;
    int strip;
    int dot;     // a glyph's dot
    int spacing; // between glyphs
    int outline; // each line round the centre cell
};

// For example, at scale 2 this gives zoom 22, border 2, strip 40, dot 4, spacing 4 and outline 2.
Measures MeasuresAt(int scale) {
    return {kZoom * scale, kBorder * scale, kStripHeight * scale, 2 * scale, 2 * scale, scale};
}

// The code as the strip under the cells should show it: white square dots of the 5 x 7 glyphs,
// apart and centred, on black. Row by row, kCells * zoom wide.
std::vector<bool> ExpectedCodeStrip(const std::string& code, const Measures& m) {
    const int width = kCells * m.zoom;
    std::vector<bool> white(static_cast<std::size_t>(width * m.strip), false);
    const int advance = kGlyphWidth * m.dot + m.spacing;
    int penX = (width - (static_cast<int>(code.size()) * advance - m.spacing)) / 2;
    const int penY = (m.strip - kGlyphHeight * m.dot) / 2;
    for (const char c : code) {
        // A character without a glyph leaves its place black, but the pen still advances past it.
        const Glyph* glyph = GlyphFor(c);
        for (int row = 0; glyph != nullptr && row < kGlyphHeight; ++row) {
            for (int column = 0; column < kGlyphWidth; ++column) {
                // Column 0 is the glyph row's highest bit, bit kGlyphWidth - 1. A clear bit leaves
                // that dot black.
                if (((*glyph)[static_cast<std::size_t>(row)] >> (kGlyphWidth - 1 - column) & 1) ==
                    0) {
                    continue;
                }
                // d walks the dot's square row by row: d % dot is its x offset and d / dot its y
                // offset.
                for (int d = 0; d < m.dot * m.dot; ++d) {
                    const int x = penX + column * m.dot + d % m.dot;
                    const int y = penY + row * m.dot + d / m.dot;
                    white[static_cast<std::size_t>(y * width + x)] = true;
                }
            }
        }
        // The pen moves one advance for every character, whether or not it has a glyph.
        penX += advance;
    }
    return white;
}

// name becomes the test's name suffix. scale is the factor the magnifier's 96-dpi measures are
// expected to grow by.
struct DensityCase {
    const char* name;
    // The Xft.dpi resource, as a desktop sets it; none for a server without one.
    const char* dpi;
    int scale;
};

class MagnifierE2eTest : public PickModeE2eTest, public ::testing::WithParamInterface<DensityCase> {
  protected:
    // The resource is set, or removed, on the shared server after the base SetUp and before the
    // test starts its pick, so the pick reads it at startup.
    void SetUp() override {
        PickModeE2eTest::SetUp();
        Display* d = display_.get();
        if (GetParam().dpi != nullptr) {
            const std::string resources = std::string("Xft.dpi:\t") + GetParam().dpi + "\n";
            XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8,
                            PropModeReplace,
                            reinterpret_cast<const unsigned char*>(resources.data()),
                            static_cast<int>(resources.size()));
        } else {
            XDeleteProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER);
        }
        XSync(d, False);
    }
    // The property is removed again so that later tests on the shared server see no resource.
    void TearDown() override {
        if (display_) {
            XDeleteProperty(display_.get(), DefaultRootWindow(display_.get()), XA_RESOURCE_MANAGER);
            XSync(display_.get(), False);
        }
        PickModeE2eTest::TearDown();
    }
};

// On a denser screen every part is larger by as much as the windows are; the same pixels show.
TEST_P(MagnifierE2eTest, TheMagnifierShowsThePixelsAroundThePointerAndNeverCoversThem) {
    // grid is the width of the cells, which is also the width of the magnifier's inside.
    const Measures m = MeasuresAt(GetParam().scale);
    const int grid = kCells * m.zoom;
    StartPick({}, 320, 240);
    const Window magnifier = WaitForMagnifier();
    ASSERT_NE(magnifier, None);
    // The middle, and the corners, where the magnifier must turn to stay on the screen.
    const RootPoint spots[] = {
        {320, 240}, {kWidth - 1, kHeight - 1}, {0, 0}, {kWidth - 3, 2}, {4, kHeight - 5}};
    // Each spot moves the same running pick. The corner spots force the magnifier to sit on a
    // different side of the pointer.
    for (const RootPoint at : spots) {
        SCOPED_TRACE(testing::Message() << "pointer at " << at.x << "," << at.y);
        input_->MoveTo(at.x, at.y);
        // The centre cell's middle shows the pixel under the pointer once the magnifier follows.
        std::optional<WindowBox> box;
        // Waits until the centre cell shows the pixel under the pointer. Until then the magnifier
        // may still be drawing the previous spot. At scale 1, cx is box->x + 44 + 5.
        const bool followed = WaitUntil(
            [&] {
                box = RootBox(display_.get(), magnifier);
                if (!box) {
                    return false;
                }
                const int cx = box->x + 4 * m.zoom + m.zoom / 2;
                const int cy = box->y + 4 * m.zoom + m.zoom / 2;
                return RootPixel(display_.get(), cx, cy) == PatternAt(at.x, at.y);
            },
            kReactMs);
        ASSERT_TRUE(followed);
        // RootBox gives the inside; the border is round it.
        const int left = box->x - m.border;
        const int top = box->y - m.border;
        // The inside must be exactly the grid wide, and the grid plus the strip high, at this
        // scale.
        EXPECT_EQ(box->width, grid);
        EXPECT_EQ(box->height, grid + m.strip);
        // The whole window, borders included, must lie on the screen.
        EXPECT_GE(left, 0);
        EXPECT_GE(top, 0);
        EXPECT_LE(left + box->width + 2 * m.border, kWidth);
        EXPECT_LE(top + box->height + 2 * m.border, kHeight);
        // Tests whether the outer box overlaps the 9 x 9 block of pixels the cells show, from at -
        // 4 to at + 4 on each axis. The magnifier must never hide what it magnifies.
        const bool coversSquare = left <= at.x + 4 && left + box->width + 2 * m.border > at.x - 4 &&
                                  top <= at.y + 4 && top + box->height + 2 * m.border > at.y - 4;
        EXPECT_FALSE(coversSquare);

        // One snapshot of the inside is taken, so every cell is read from the same frame.
        RootSnapshot shot(display_.get(), box->x, box->y, box->width, box->height);
        ASSERT_TRUE(shot.Valid());
        for (int row = 0; row < kCells; ++row) {
            for (int column = 0; column < kCells; ++column) {
                const int sx = at.x + column - 4;
                const int sy = at.y + row - 4;
                // At (0, 0), for example, cells in columns and rows 0 to 3 fall off the screen and
                // must be black.
                const bool onScreen = sx >= 0 && sy >= 0 && sx < kWidth && sy < kHeight;
                // Off the screen a cell is black.
                const std::uint32_t expected = onScreen ? PatternAt(sx, sy) : 0x000000;
                // Samples the middle of each cell, away from the centre cell's outline.
                const int px = box->x + column * m.zoom + m.zoom / 2;
                const int py = box->y + row * m.zoom + m.zoom / 2;
                EXPECT_EQ(PixelText(shot.At(px, py)), PixelText(expected))
                    << "cell " << column << "," << row;
            }
        }
        // The centre cell is outlined: black at its edge, white just inside.
        const int cellLeft = box->x + 4 * m.zoom;
        const int cellTop = box->y + 4 * m.zoom;
        for (int line = 0; line < 2 * m.outline; ++line) {
            EXPECT_EQ(shot.At(cellLeft + line, cellTop + m.zoom / 2),
                      line < m.outline ? 0x000000u : 0xFFFFFFu)
                << "line " << line;
        }

        // Below the cells, the centre pixel's HTML code.
        const std::vector<bool> strip = ExpectedCodeStrip(Html(PatternAt(at.x, at.y)), m);
        // Mismatches are counted rather than asserted one by one, so a wrong strip fails with a
        // single number.
        int wrong = 0;
        for (int y = 0; y < m.strip; ++y) {
            for (int x = 0; x < grid; ++x) {
                const bool white = strip[static_cast<std::size_t>(y * grid + x)];
                // Every strip pixel must be exactly white or black, as the glyph bitmap says.
                wrong += shot.At(box->x + x, box->y + grid + y) != (white ? 0xFFFFFFu : 0x000000u);
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels of the code strip unlike " << Html(PatternAt(at.x, at.y));
    }
    // Escape ends the pick, which must report a cancel.
    ASSERT_TRUE(input_->Tap(XK_Escape));
    EXPECT_EQ(Finish().status, 1);
}

// With no resource and with 96 dpi the measures stay as they are. 192 dpi must double every one of
// them.
INSTANTIATE_TEST_SUITE_P(Densities, MagnifierE2eTest,
                         ::testing::Values(DensityCase{"WithoutResource", nullptr, 1},
                                           DensityCase{"At96Dpi", "96", 1},
                                           DensityCase{"At192Dpi", "192", 2}),
                         [](const ::testing::TestParamInfo<DensityCase>& info) {
                             // The case's name becomes the test's suffix, for example
                             // Densities/MagnifierE2eTest.TheMagnifierShows.../At192Dpi.
                             return std::string(info.param.name);
                         });

// paint is the colour given to xsetroot, shown is the pixel expected in the centre cell, and line
// is the exact output of the all format.
struct DepthCase {
    int depth;
    const char* paint;
    std::uint32_t shown; // as the magnifier should show it
    const char* line;
};

// The magnifier draws the screen's own pixel values, and the line decodes them, on every depth.
TEST_F(PickModeE2eTest, OnSixteenAndThirtyBitScreensToo) {
    // Colours each depth holds exactly: 5-6-5 channels at 16 bits.
    const DepthCase cases[] = {{16, "#8441FF", 0x8441FF, "#8441FF\t$00FF4184\t132 65 255\n"},
                               {30, "#123456", 0x123456, "#123456\t$00563412\t18 52 86\n"}};
    // Each depth needs its own server. The 16-bit case runs first, so a 30-bit skip does not hide
    // it.
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bits");
        // A local server, ended at the end of each iteration. The suite's shared one stays
        // untouched.
        XvfbServer server({{320, 240, c.depth}});
        if (!server.IsRunning() && c.depth == 30) {
            GTEST_SKIP() << "this Xvfb cannot start a 30-bit screen: " << server.Failure();
        }
        ASSERT_TRUE(server.IsRunning()) << server.Failure();
        // xsetroot paints this server's whole root in one colour, so any pixel under the pointer
        // has the colour being tested.
        ASSERT_EQ(server.RunProgram({"xsetroot", "-solid", c.paint}), 0);
        XConnection display = OpenXConnection(server.DisplayName());
        ASSERT_TRUE(display);
        // Input is faked on this server's own connection, not through input_, which drives the
        // shared server.
        FakeInput input(display.get());
        input.MoveTo(60, 50);
        // The spawn is done directly because StartPick targets the shared server. pid_ is still
        // set, so TearDown ends a child that hangs.
        pid_ = SpawnChildWithOutputs({TINCTURO_BINARY, "--pick", "--format", "all"},
                                     {"DISPLAY=" + server.DisplayName()}, dir_ + "/out",
                                     dir_ + "/err");
        ASSERT_GT(pid_, 0);
        std::optional<WindowBox> box;
        ASSERT_TRUE(WaitUntil(
            [&] {
                const std::vector<Window> popups = ViewablePopups(display.get());
                box = popups.empty() ? std::nullopt : RootBox(display.get(), popups.front());
                return box.has_value();
            },
            kStartMs));
        // The centre cell is found with the unscaled 96-dpi measures.
        const int cx = box->x + 4 * kZoom + kZoom / 2;
        const int cy = box->y + 4 * kZoom + kZoom / 2;
        EXPECT_TRUE(
            WaitUntil([&] { return RootPixel(display.get(), cx, cy) == c.shown; }, kReactMs))
            << PixelText(RootPixel(display.get(), cx, cy).value_or(0));
        // The click must decode the screen's pixel into the three formats at either depth.
        input.Click(60, 50);
        const PickRun run = Finish();
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.line);
        std::remove((dir_ + "/out").c_str());
        std::remove((dir_ + "/err").c_str());
    }
}

// Another client's window that draws only when told, as a busy program answers an Expose late:
// white left of kGreyFrom, grey from there on, as the main window's white swatch beside its face.
class LatePainter {
  public:
    // Columns to the left of this one are painted white, and the rest grey.
    static constexpr int kGreyFrom = 340;
    static constexpr std::uint32_t kWhite = 0xFFFFFF;
    static constexpr std::uint32_t kGrey = 0x959595;

    // A window the size of the screen, raised above everything, that bypasses the window manager.
    // With no background, the server does not clear exposed parts, so they keep whatever was last
    // on the screen until Paint runs.
    explicit LatePainter(Display* display) : display_(display) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixmap = None; // nothing drawn by the server: all is ours
        attributes.event_mask = ExposureMask;
        window_ = XCreateWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0,
                                CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect | CWBackPixmap | CWEventMask, &attributes);
        gc_ = XCreateGC(display, window_, 0, nullptr);
        XMapRaised(display, window_);
        // Draws once at once, so the window starts fully painted.
        Paint();
    }
    // The sync makes sure the window is gone from the server before the next test reads the
    // screen.
    ~LatePainter() {
        XFreeGC(display_, gc_);
        XDestroyWindow(display_, window_);
        XSync(display_, False);
    }

    Window Id() const { return window_; }

    // Answers the Expose events that came, drawing everything.
    void Paint() {
        XSync(display_, False);
        XEvent event;
        while (XCheckWindowEvent(display_, window_, ExposureMask, &event)) {
        }
        XSetForeground(display_, gc_, kWhite);
        // White fills columns 0 to 339 and grey fills 340 to 639, over the whole height.
        XFillRectangle(display_, window_, gc_, 0, 0, kGreyFrom, kHeight);
        XSetForeground(display_, gc_, kGrey);
        XFillRectangle(display_, window_, gc_, kGreyFrom, 0, kWidth - kGreyFrom, kHeight);
        XSync(display_, False);
    }

  private:
    Display* display_;
    Window window_ = None;
    GC gc_ = nullptr;
};

// The centre cell of the magnifier, on the screen.
std::optional<std::uint32_t> MagnifiedCentre(Display* display, Window magnifier) {
    const std::optional<WindowBox> box = RootBox(display, magnifier);
    if (!box) {
        return std::nullopt;
    }
    return RootPixel(display, box->x + 4 * kZoom + kZoom / 2, box->y + 4 * kZoom + kZoom / 2);
}

// The pointer moves into the place the magnifier has just left, over a window that has not yet
// drawn there: the screen still shows the magnifier's old (white) picture. Neither the
// magnifier nor a pick may take that for the pixel.
TEST_F(PickModeE2eTest, WhereTheMagnifierHasJustBeenItWaitsForTheWindowBeneathToRedraw) {
    // The painter covers the whole screen, so in this test the pick sees only white and grey,
    // never the pattern.
    LatePainter painter(display_.get());
    // from is on the white side. to is on the grey side, at x 360, which is 340 or more.
    constexpr RootPoint from{300, 200};
    constexpr RootPoint to{360,
                           280}; // inside the magnifier's cells while the pointer was at `from`
    // The first pass checks what the magnifier shows, and the second checks what a pick taken at
    // once prints.
    for (const bool pickAtOnce : {false, true}) {
        SCOPED_TRACE(pickAtOnce ? "Return before the window redraws" : "the magnifier");
        // Repaints at the start of each pass, so the second pass does not begin over the first
        // pass's leftovers.
        painter.Paint();
        StartPick({}, from.x, from.y);
        Window magnifier = None;
        ASSERT_TRUE(WaitUntil(
            [&] {
                // The painter is also an override-redirect window on the root, so it is skipped
                // and the other popup is taken as the magnifier.
                for (const Window popup : ViewablePopups(display_.get())) {
                    magnifier = popup != painter.Id() ? popup : magnifier;
                }
                return magnifier != None;
            },
            kStartMs));
        // First the magnifier must show the white under from.
        ASSERT_TRUE(WaitUntil(
            [&] { return MagnifiedCentre(display_.get(), magnifier) == LatePainter::kWhite; },
            kReactMs));
        const std::optional<WindowBox> before = RootBox(display_.get(), magnifier);
        ASSERT_TRUE(before);
        // Moving the pointer makes the magnifier move. The place it leaves still shows its old
        // picture, because the painter has no background and has not yet redrawn.
        input_->MoveTo(to.x, to.y);
        ASSERT_TRUE(WaitUntil(
            [&] {
                const std::optional<WindowBox> now = RootBox(display_.get(), magnifier);
                return now && (now->x != before->x || now->y != before->y);
            },
            kReactMs));
        // This is the precondition for the test. If the screen at to already holds grey or
        // anything else, the stale picture this test needs is missing.
        ASSERT_EQ(RootPixel(display_.get(), to.x, to.y), LatePainter::kWhite)
            << "the server itself repainted the place the magnifier left: nothing to test";
        if (pickAtOnce) {
            // Late, but well inside the half second the pick waits for a window to redraw.
            ASSERT_TRUE(input_->Tap(XK_Return));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            painter.Paint();
        } else {
            // Here the window redraws first, and the magnifier's centre must change to grey.
            painter.Paint();
            EXPECT_TRUE(WaitUntil(
                [&] { return MagnifiedCentre(display_.get(), magnifier) == LatePainter::kGrey; },
                kReactMs))
                << "the centre shows "
                << PixelText(MagnifiedCentre(display_.get(), magnifier).value_or(0));
            ASSERT_TRUE(input_->Tap(XK_Return));
        }
        const PickRun run = Finish();
        EXPECT_EQ(run.status, 0) << run.err;
        // Both passes must pick the grey the window finally drew.
        EXPECT_EQ(run.out, Html(LatePainter::kGrey) + "\n");
        std::remove((dir_ + "/out").c_str());
        std::remove((dir_ + "/err").c_str());
    }
}

struct HeldKeyCase {
    const char* label;
    KeySym key;
};

// The Return that ran the command, held on: its repeats are no choice of the user's. The same
// for the other keys that act, until the key has gone up.
TEST_F(PickModeE2eTest, AKeyHeldWhenThePickStartsActsOnlyOnceReleasedAndPressedAgain) {
    // Two keys that pick, one that moves and one that cancels. Each is held before its pick
    // starts.
    const HeldKeyCase cases[] = {{"Return", XK_Return},
                                 {"keypad Enter", XK_KP_Enter},
                                 {"Right", XK_Right},
                                 {"Escape", XK_Escape}};
    constexpr RootPoint start{150, 120};
    // Quick auto-repeat, so that a held key repeats within the test.
    constexpr unsigned int kRepeatDelayMs = 60;
    unsigned int delay = 0;
    unsigned int interval = 0;
    // The server's own rates are saved first. RateBack's destructor restores them when the test
    // leaves, including when an ASSERT returns early.
    ASSERT_TRUE(XkbGetAutoRepeatRate(display_.get(), XkbUseCoreKbd, &delay, &interval));
    ASSERT_TRUE(XkbSetAutoRepeatRate(display_.get(), XkbUseCoreKbd, kRepeatDelayMs, 20));
    struct RateBack {
        Display* display;
        unsigned int delay;
        unsigned int interval;
        ~RateBack() {
            XkbSetAutoRepeatRate(display, XkbUseCoreKbd, delay, interval);
            XSync(display, False);
        }
    } rateBack{display_.get(), delay, interval};
    for (const HeldKeyCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The key goes down before the pick exists, as when the Return that ran the command is
        // still held.
        ASSERT_TRUE(input_->KeyDown(c.key));
        StartPick({}, start.x, start.y);
        ASSERT_NE(WaitForMagnifier(), None) << ReadTextFile(dir_ + "/err");
        // The server repeats the held key, then a key pressed during the pick moves the
        // pointer: once that has happened the repeats have been seen.
        std::this_thread::sleep_for(std::chrono::milliseconds(kRepeatDelayMs * 4));
        // Events arrive in order. Once this Down has moved the pointer to y 121, the repeats
        // before it have been handled.
        ASSERT_TRUE(input_->Tap(XK_Down));
        ASSERT_TRUE(WaitUntil(
            [&] {
                return Pointer() == RootPoint{start.x, start.y + 1};
            },
            kReactMs))
            << "pointer at " << Pointer().x << "," << Pointer().y << ReadTextFile(dir_ + "/err");
        // A zero wait returns empty while the child still runs, so the held key's repeats must not
        // have ended the pick.
        EXPECT_FALSE(WaitForChildExit(pid_, 0)) << "the held key acted";
        ASSERT_TRUE(input_->KeyUp(c.key));
        // This second Down, to y 122, shows that the release was handled without acting.
        ASSERT_TRUE(input_->Tap(XK_Down));
        ASSERT_TRUE(WaitUntil(
            [&] {
                return Pointer() == RootPoint{start.x, start.y + 2};
            },
            kReactMs));
        EXPECT_FALSE(WaitForChildExit(pid_, 0)) << "its release acted";
        // Pressed anew, it acts.
        ASSERT_TRUE(input_->Tap(c.key));
        RootPoint at{start.x, start.y + 2};
        if (c.key == XK_Right) {
            at.x += 1;
            EXPECT_TRUE(WaitUntil([&] { return Pointer() == at; }, kReactMs));
            ASSERT_TRUE(input_->Tap(XK_Return));
        }
        const PickRun run = Finish();
        if (c.key == XK_Escape) {
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_EQ(run.out, "");
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, Html(PatternAt(at.x, at.y)) + "\n");
        }
        std::remove((dir_ + "/out").c_str());
        std::remove((dir_ + "/err").c_str());
    }
}

// Another client sends the magnifier what a user would do (XSendEvent, no event mask, so it is
// delivered to the window's owner), naming positions of its choice. None of it counts.
TEST_F(PickModeE2eTest, EventsAnotherClientSendsChangeNothing) {
    // The pick starts at (200, 150), and the real key used later moves it to (200, 149).
    constexpr RootPoint start{200, 150};
    StartPick({}, start.x, start.y);
    const Window magnifier = WaitForMagnifier();
    ASSERT_NE(magnifier, None);
    const std::optional<WindowBox> before = RootBox(display_.get(), magnifier);
    ASSERT_TRUE(before);

    // A separate client, so the events come from a connection other than the pick's own.
    XConnection forger = OpenXConnection(server_->DisplayName());
    ASSERT_TRUE(forger);
    Display* f = forger.get();
    const Window root = DefaultRootWindow(f);
    // Each event is built with send_event True and aimed at the magnifier. x and y fill both the
    // window and root coordinates.
    const auto send = [&](int type, unsigned int detail, int x, int y) {
        XEvent event{};
        event.type = type;
        if (type == KeyPress || type == KeyRelease) {
            // The fields in XKeyEvent order: type, serial, send_event, display, window, root,
            // subwindow, time, x, y, x_root, y_root, state, keycode, same_screen.
            event.xkey = XKeyEvent{type, 0, True, f, magnifier, root,   None, CurrentTime,
                                   x,    y, x,    y, 0,         detail, True};
        } else if (type == MotionNotify) {
            // In XMotionEvent the last three fields are state, is_hint and same_screen.
            event.xmotion = XMotionEvent{type, 0, True, f, magnifier,    root, None, CurrentTime, x,
                                         y,    x, y,    0, NotifyNormal, True};
        } else {
            event.xbutton = XButtonEvent{type, 0, True, f, magnifier, root,   None, CurrentTime,
                                         x,    y, x,    y, 0,         detail, True};
        }
        XSendEvent(f, magnifier, False, 0, &event);
    };
    const unsigned int returnKey = XKeysymToKeycode(f, XK_Return);
    const unsigned int escapeKey = XKeysymToKeycode(f, XK_Escape);
    const unsigned int rightKey = XKeysymToKeycode(f, XK_Right);
    // A motion far off the screen's left edge. The later check that the magnifier's x stays at 0
    // or more catches a move toward it.
    send(MotionNotify, 0, -32751, 30);
    send(KeyPress, rightKey, 100, 30);
    send(KeyPress, returnKey, 100, 30);
    send(KeyRelease, returnKey, 100, 30);
    send(ButtonPress, Button1, 100, 30);
    send(ButtonRelease, Button1, 100, 30);
    send(KeyPress, escapeKey, 100, 30);
    send(ButtonPress, Button3, 100, 30);
    send(ButtonRelease, Button3, 100, 30);
    // The sync makes sure every forged event has reached the server before the real key is typed.
    XSync(f, False);
    // A real key after them: once it has acted, they have all been seen.
    ASSERT_TRUE(input_->Tap(XK_Up));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return Pointer() == RootPoint{start.x, start.y - 1};
        },
        kReactMs))
        << "pointer at " << Pointer().x << "," << Pointer().y;
    // No forged Return, click, Escape or right click may have ended the pick.
    EXPECT_FALSE(WaitForChildExit(pid_, 0)) << "a forged event ended the pick";
    const std::optional<WindowBox> after = RootBox(display_.get(), magnifier);
    ASSERT_TRUE(after);
    EXPECT_GE(after->x, 0);
    // A slack of one pixel is allowed, because the real Up moved the pointer by one.
    EXPECT_NEAR(after->x, before->x, 1);
    EXPECT_NEAR(after->y, before->y, 1);

    ASSERT_TRUE(input_->Tap(XK_Return));
    const PickRun run = Finish();
    EXPECT_EQ(run.status, 0) << run.err;
    // The pick must print the pixel the real key led to, not one at a forged position.
    EXPECT_EQ(run.out, Html(PatternAt(start.x, start.y - 1)) + "\n");
}

// Any client may destroy any window, the magnifier too: the pick goes on without it, and says
// nothing about the window it no longer has.
TEST_F(PickModeE2eTest, WhenAnotherClientDestroysTheMagnifierThePickGoesOnSilently) {
    StartPick({}, 100, 100);
    const Window magnifier = WaitForMagnifier();
    ASSERT_NE(magnifier, None);
    // The test's own connection destroys the pick's window.
    XDestroyWindow(display_.get(), magnifier);
    XSync(display_.get(), False);
    // Moves made after the magnifier is gone. The last one leaves the pointer at (250, 260), so
    // Left should move it to (249, 260).
    const RootPoint path[] = {{120, 110}, {300, 200}, {310, 205}, {500, 300}, {250, 260}};
    for (const RootPoint at : path) {
        input_->MoveTo(at.x, at.y);
    }
    ASSERT_TRUE(input_->Tap(XK_Left));
    ASSERT_TRUE(WaitUntil([&] { return Pointer() == RootPoint{249, 260}; }, kReactMs));
    // The pick must not map a new magnifier.
    EXPECT_TRUE(ViewablePopups(display_.get()).empty()) << "a magnifier came back";
    ASSERT_TRUE(input_->Tap(XK_Return));
    const PickRun run = Finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Html(PatternAt(249, 260)) + "\n");
    // stderr must stay empty: the pick says nothing about the window it lost.
    EXPECT_EQ(run.err, "");
}

// Override-redirect windows mapped on the root, wherever they are, on or off the screen.
std::vector<Window> MappedPopups(Display* display) {
    std::vector<Window> popups;
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    // A failed query returns an empty list, which makes the caller's wait go on.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return popups;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.override_redirect && attributes.map_state == IsViewable) {
            popups.push_back(children[i]);
        }
    }
    // The children array is freed after use.
    if (children != nullptr) {
        XFree(children);
    }
    return popups;
}

// A monitor that reaches past the screen's corner: the magnifier stays on the screen.
TEST_F(PickModeE2eTest, AMonitorReachingPastTheScreenIsClippedToIt) {
    // xrandr's geometry here is 100 pixels by 100 pixels, 1 mm each way, with its corner at (-50,
    // -50), so half the monitor lies off the screen on both axes.
    ASSERT_EQ(server_->RunProgram({"xrandr", "--setmonitor", "neg", "100/1x100/1+-50+-50", "none"}),
              0)
        << server_->Log();
    // The pointer starts at (5, 5), which is inside the monitor, near the screen's corner.
    StartPick({}, 5, 5);
    std::optional<WindowBox> box;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // MappedPopups is used here so that the window is found even if it was placed off the
            // screen.
            const std::vector<Window> popups = MappedPopups(display_.get());
            box = popups.empty() ? std::nullopt : RootBox(display_.get(), popups.front());
            return box.has_value();
        },
        kStartMs));
    // The border and inside, with the unscaled border, must lie within the screen on every side.
    EXPECT_GE(box->x - kBorder, 0) << "at " << box->x << "," << box->y;
    EXPECT_GE(box->y - kBorder, 0) << "at " << box->x << "," << box->y;
    EXPECT_LE(box->x + box->width + kBorder, kWidth);
    EXPECT_LE(box->y + box->height + kBorder, kHeight);
    ASSERT_TRUE(input_->Tap(XK_Return));
    const PickRun run = Finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Html(PatternAt(5, 5)) + "\n");
    // The monitor is removed so that later tests on the shared server see the plain screen. An
    // ASSERT that fails above skips this step.
    server_->RunProgram({"xrandr", "--delmonitor", "neg"});
}

// Two X screens: the pick reads the one the pointer is on, and shows its magnifier there.
TEST_F(PickModeE2eTest, OnADisplayOfTwoScreensThePointersScreenIsRead) {
    // Screen 0 is 320 x 240 and screen 1 is 200 x 160, both 24-bit.
    XvfbServer server({{320, 240, 24}, {200, 160, 24}});
    ASSERT_TRUE(server.IsRunning()) << server.Failure();
    // Each screen gets a different solid colour, so the pixel picked shows which screen was read.
    ASSERT_EQ(server.RunProgram({"xsetroot", "-solid", "#102030"}), 0);
    ASSERT_EQ(server.RunProgram(
                  {"xsetroot", "-display", server.DisplayName() + ".1", "-solid", "#A0B0C0"}),
              0);
    // One connection per screen. FakeInput on the first one moves the pointer between screens
    // through MoveToScreen.
    XConnection first = OpenXConnection(server.DisplayName());
    XConnection second = OpenXConnection(server.DisplayName() + ".1");
    ASSERT_TRUE(first && second);
    FakeInput input(first.get());
    // The first pass starts the pick with the pointer already on screen 1. The second starts it on
    // screen 0 and moves it over once the magnifier shows.
    for (const bool startOnSecond : {true, false}) {
        SCOPED_TRACE(startOnSecond ? "started on screen 1" : "moved to screen 1 during the pick");
        input.MoveToScreen(startOnSecond ? 1 : 0, 50, 40);
        pid_ =
            SpawnChildWithOutputs({TINCTURO_BINARY, "--pick"}, {"DISPLAY=" + server.DisplayName()},
                                  dir_ + "/out", dir_ + "/err");
        ASSERT_GT(pid_, 0);
        if (!startOnSecond) {
            // Waits for the magnifier on screen 0 before the pointer crosses, so the pick must
            // follow it to the other screen.
            ASSERT_TRUE(WaitUntil([&] { return !ViewablePopups(first.get()).empty(); }, kStartMs));
            input.MoveToScreen(1, 50, 40);
        }
        std::optional<WindowBox> box;
        // Waits until a magnifier on screen 1 shows screen 1's colour in its centre cell.
        ASSERT_TRUE(WaitUntil(
            [&] {
                const std::vector<Window> popups = ViewablePopups(second.get());
                box = popups.empty() ? std::nullopt : RootBox(second.get(), popups.front());
                return box && RootPixel(second.get(), box->x + 4 * kZoom + kZoom / 2,
                                        box->y + 4 * kZoom + kZoom / 2) == 0xA0B0C0u;
            },
            kStartMs))
            << "no magnifier showing screen 1 on screen 1";
        EXPECT_TRUE(ViewablePopups(first.get()).empty()) << "a magnifier stayed on screen 0";
        // A small move within screen 1 before the click. Every pixel there is #A0B0C0, so the
        // exact spot does not matter.
        input.MoveToScreen(1, 52, 41);
        input.Press(Button1);
        input.Release(Button1);
        const PickRun run = Finish();
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "#A0B0C0\n");
        std::remove((dir_ + "/out").c_str());
        std::remove((dir_ + "/err").c_str());
    }
}

TEST_F(PickModeE2eTest, ALostDisplayEndsThePickWithStatusTwo) {
    // A server of its own, ended under the running pick.
    auto doomed = std::make_unique<XvfbServer>(std::vector<XvfbScreen>{{320, 240, 24}});
    ASSERT_TRUE(doomed->IsRunning()) << doomed->Failure();
    pid_ = SpawnChildWithOutputs({TINCTURO_BINARY, "--pick"}, {"DISPLAY=" + doomed->DisplayName()},
                                 dir_ + "/out", dir_ + "/err");
    ASSERT_GT(pid_, 0);
    // Waiting for the grab means the pick has started up and is running when its display goes
    // away.
    ASSERT_TRUE(
        WaitUntil([&] { return PointerGrabbedByAnotherClient(doomed->DisplayName()); }, kStartMs));
    // Resetting the server ends it under the running pick.
    doomed.reset();
    const PickRun run = Finish();
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The pick must end with status 2 and say that it lost the connection.
    EXPECT_NE(run.err.find("lost the connection to the X display"), std::string::npos) << run.err;
}

} // namespace
