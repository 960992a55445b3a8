// The platform rules of the controls and windows, checked on the screen: the sliders' focus and
// keys, what moves the focus, close requests during a menu, the swatch's pointer, solid swatches
// on a 16-bit screen, placement (primary monitor, small screen, maximised start), the title
// bar's functions, and that a run writes no file.
#include "tests/e2e/app/TincturoSession.h"

#include "tests/e2e/support/ScreenPixels.h"
#include "tests/e2e/support/WaitUntil.h"

#include <X11/Xatom.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace MainLayout;

// GroupBox1 (8,8) holds the sliders at (8,56), (8,69) and (8,80), 65 x 9; the arrows are the
// 9-pixel squares at either end.
constexpr ClientRect kGreenSlider{8 + 8, 8 + 69, 65, 9};

ClientPoint SwatchFace() {
    return kColorBox2.Centre();
}

class ControlsE2eTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready());
        ASSERT_TRUE(session_.Start());
        ASSERT_TRUE(session_.WaitUntilShown());
    }

    TincturoSession session_;
};

TEST_F(ControlsE2eTest, AClickedSliderTakesTheFocusAndItsKeysStepIt) {
    FakeInput& input = session_.Input();
    // A click on green's right arrow steps it and gives it the focus: Right steps green again.
    session_.Click(kGreenSlider.At(kGreenSlider.width - 4, 4));
    ASSERT_TRUE(session_.WaitForPixel(SwatchFace(), 0x000100));
    ASSERT_TRUE(input.Tap(XK_Right));
    ASSERT_TRUE(session_.WaitForPixel(SwatchFace(), 0x000200));
    EXPECT_EQ(session_.CopyEdit(kGreen), "2");
    EXPECT_EQ(session_.CopyEdit(kHtml), "#000200");

    // Back on green with a press left of its thumb (a step toward 0 at most: End comes first),
    // then the keys, one at a time.
    session_.Click(kGreenSlider.At(11, 4));
    const struct {
        KeySym key;
        std::uint32_t color;
    } steps[] = {
        {XK_End, 0x00FF00},   {XK_Left, 0x00FE00},  {XK_Up, 0x00FD00},   {XK_Home, 0x000000},
        {XK_Right, 0x000100}, {XK_Down, 0x000200},  {XK_Next, 0x000300}, {XK_Prior, 0x000200},
        {XK_End, 0x00FF00},   {XK_Right, 0x00FF00}, // clamped at 255
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(input.Tap(step.key));
        EXPECT_TRUE(session_.WaitForPixel(SwatchFace(), step.color))
            << "after " << XKeysymToString(step.key);
    }
    EXPECT_EQ(session_.CopyEdit(kGreen), "255");
    EXPECT_EQ(session_.CopyEdit(kDelphi), "clLime");
}

TEST_F(ControlsE2eTest, ReturnEnterUpAndDownLeaveTheFocusWhereItIs) {
    FakeInput& input = session_.Input();
    // The red slider has the focus at start.
    for (const KeySym key : {XK_Return, XK_KP_Enter}) {
        ASSERT_TRUE(input.Tap(key));
    }
    ASSERT_TRUE(input.Tap(XK_Right));
    ASSERT_TRUE(session_.WaitForPixel(SwatchFace(), 0x010000)) << "Right went elsewhere";

    // In an edit, Up and Down do nothing: the next Tab still goes to the edit after it.
    session_.Click(kDelphi.Centre());
    for (const KeySym key : {XK_Up, XK_Down, XK_Return}) {
        ASSERT_TRUE(input.Tap(key));
    }
    ASSERT_TRUE(input.Tap(XK_Tab));
    EXPECT_EQ(session_.CopyFocused(), "1") << "Tab from delphi should reach r, all selected";
}

TEST_F(ControlsE2eTest, ACloseRequestDuringAnEditsMenuEndsTheProgram) {
    const RootPoint at = session_.ToRoot(kHtml.Centre());
    session_.Input().Click(at.x, at.y, Button3);
    ASSERT_TRUE(WaitUntil([&] { return !ViewablePopups(session_.X()).empty(); }, kReactMs));
    RequestClose(session_.X(), session_.MainWindow());
    EXPECT_EQ(session_.WaitForExit(), 0) << session_.Log();
}

TEST(ControlsScreenE2eTest, SwatchIsOnePixelValueOnA16BitScreen) {
    TincturoSession session(XvfbScreen{800, 600, 16});
    ASSERT_TRUE(session.Ready());
    // A colour the 16-bit screen shows as itself, read back as the picture decodes it.
    ASSERT_EQ(session.Server().RunProgram({"xsetroot", "-solid", "#7B5A29"}), 0);
    ASSERT_TRUE(session.Start());
    // Shown and painted (white survives 16 bits exactly), and focused.
    ASSERT_TRUE(session.WaitForPixel(kColorBox2.Centre(), Colors::kWhite, None, kStartMs));
    ASSERT_TRUE(
        WaitUntil([&] { return ActiveWindow(session.X()) == session.MainWindow(); }, kStartMs));
    const std::optional<std::uint32_t> desktop = RootPixel(session.X(), 10, 10);
    ASSERT_TRUE(desktop);

    session.MoveTo(kSwatch.Centre());
    session.Input().Press();
    session.Input().MoveTo(10, 10);
    ASSERT_TRUE(session.WaitForPixel(kSwatch.At(5, 4), *desktop));
    session.Input().Release();
    ASSERT_TRUE(session.WaitForPixel(kColorBox2.Centre(), *desktop));

    const RootPoint origin = session.ToRoot({kColorBox2.x + 1, kColorBox2.y + 1});
    const RootSnapshot shot(session.X(), origin.x, origin.y, kColorBox2.width - 2,
                            kColorBox2.height - 2);
    ASSERT_TRUE(shot.Valid());
    std::set<std::uint32_t> values;
    for (int y = 0; y < kColorBox2.height - 2; ++y) {
        for (int x = 0; x < kColorBox2.width - 2; ++x) {
            values.insert(shot.At(origin.x + x, origin.y + y));
        }
    }
    EXPECT_EQ(values, std::set<std::uint32_t>{*desktop}) << "colorbox2 is dithered";
}

TEST(ControlsScreenE2eTest, CentredOnThePrimaryOfTwoMonitors) {
    TincturoSession session(XvfbScreen{2560, 1024, 24});
    ASSERT_TRUE(session.Ready());
    // Two monitors side by side, the left one primary ("*"), on one 2560-pixel screen.
    XvfbServer& server = session.Server();
    ASSERT_EQ(
        server.RunProgram({"xrandr", "--setmonitor", "*left", "1280/338x1024/270+0+0", "none"}), 0)
        << session.Log();
    ASSERT_EQ(
        server.RunProgram({"xrandr", "--setmonitor", "right", "1280/338x1024/270+1280+0", "none"}),
        0)
        << session.Log();
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.WaitUntilShown());
    Display* x = session.X();
    const std::optional<ManagedFrame> frame = ManagedFrameOf(x, session.MainWindow());
    ASSERT_TRUE(frame);
    const std::optional<WindowBox> client = RootBox(x, session.MainWindow());
    ASSERT_TRUE(client);
    const int outerWidth = client->width + static_cast<int>(frame->left + frame->right);
    const int outerHeight = client->height + static_cast<int>(frame->top + frame->bottom);
    EXPECT_EQ(client->x - frame->left, (1280 - outerWidth) / 2);
    EXPECT_EQ(client->y - frame->top, (1024 - outerHeight) / 2);
}

// No primary monitor, a tiny one listed first: the window goes to the monitor with the pointer.
TEST(ControlsScreenE2eTest, WithoutAPrimaryCentredOnTheMonitorHoldingThePointer) {
    TincturoSession session;
    ASSERT_TRUE(session.Ready());
    XvfbServer& server = session.Server();
    ASSERT_EQ(server.RunProgram({"xrandr", "--setmonitor", "tiny", "20/5x20/5+0+0", "none"}), 0)
        << session.Log();
    session.Input().MoveTo(600, 400);
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.WaitUntilShown());
    Display* x = session.X();
    const std::optional<ManagedFrame> frame = ManagedFrameOf(x, session.MainWindow());
    ASSERT_TRUE(frame);
    const std::optional<WindowBox> client = RootBox(x, session.MainWindow());
    ASSERT_TRUE(client);
    const int outerWidth = client->width + static_cast<int>(frame->left + frame->right);
    const int outerHeight = client->height + static_cast<int>(frame->top + frame->bottom);
    EXPECT_EQ(client->x - frame->left, (TincturoSession::kScreenWidth - outerWidth) / 2);
    EXPECT_EQ(client->y - frame->top, (TincturoSession::kScreenHeight - outerHeight) / 2);
}

TEST(ControlsScreenE2eTest, OnAScreenSmallerThanTheWindowTheFrameStartsAtTheCorner) {
    TincturoSession session(XvfbScreen{280, 150, 24});
    ASSERT_TRUE(session.Ready());
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(WaitUntil([&] { return IsOnScreen(session.X(), session.MainWindow()); }, kStartMs));
    Display* x = session.X();
    std::optional<ManagedFrame> frame;
    ASSERT_TRUE(
        WaitUntil([&] { return bool(frame = ManagedFrameOf(x, session.MainWindow())); }, kStartMs));
    const std::optional<WindowBox> client = RootBox(x, session.MainWindow());
    ASSERT_TRUE(client);
    EXPECT_EQ(client->x - frame->left, 0);
    EXPECT_EQ(client->y - frame->top, 0);
}

TEST_F(ControlsE2eTest, TheWindowManagerOffersNeitherMaximiseNorMinimise) {
    Display* x = session_.X();
    const std::vector<unsigned long> actions =
        LongProperty(x, session_.MainWindow(), "_NET_WM_ALLOWED_ACTIONS", XA_ATOM);
    ASSERT_FALSE(actions.empty());
    for (const char* name : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                             "_NET_WM_ACTION_RESIZE"}) {
        const Atom action = XInternAtom(x, name, False);
        EXPECT_EQ(std::count(actions.begin(), actions.end(), action), 0) << name;
    }
    // The Motif hints ask for moving and closing only (openbox offers minimising anyway).
    const Atom motif = XInternAtom(x, "_MOTIF_WM_HINTS", False);
    const std::vector<unsigned long> hints =
        LongProperty(x, session_.MainWindow(), "_MOTIF_WM_HINTS", motif);
    ASSERT_GE(hints.size(), 2u);
    constexpr unsigned long kFunctionsFlag = 1;
    constexpr unsigned long kMoveAndClose = 4 | 32;
    EXPECT_EQ(hints[0] & kFunctionsFlag, kFunctionsFlag);
    EXPECT_EQ(hints[1], kMoveAndClose);
}

// The window of the root that holds `window` (the window manager's frame).
Window TopLevelOf(Display* x, Window window) {
    for (;;) {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x, window, &root, &parent, &children, &count)) {
            return None;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == root) {
            return window;
        }
        window = parent;
    }
}

struct FrameBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Starts the program with `arguments` and replays what happened to its frame: the frame's box
// when the window manager first mapped it, and its box once shown. A window first mapped
// elsewhere or at another size than it then takes is seen to jump.
struct FirstMap {
    std::optional<FrameBox> atMap;
    std::optional<FrameBox> shown;
};
FirstMap StartAndReplayFirstMap(TincturoSession& session,
                                const std::vector<std::string>& arguments) {
    FirstMap result;
    Display* x = session.X();
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, False);
    if (!session.Start(arguments) || !session.WaitUntilShown()) {
        return result;
    }
    const Window frame = TopLevelOf(x, session.MainWindow());
    if (frame == None) {
        return result;
    }
    std::map<Window, FrameBox> boxes;
    while (XPending(x) > 0) {
        XEvent event;
        XNextEvent(x, &event);
        if (event.type == CreateNotify) {
            const XCreateWindowEvent& e = event.xcreatewindow;
            boxes[e.window] = {e.x, e.y, e.width, e.height};
        } else if (event.type == ConfigureNotify) {
            const XConfigureEvent& e = event.xconfigure;
            boxes[e.window] = {e.x, e.y, e.width, e.height};
        } else if (event.type == MapNotify && event.xmap.window == frame && !result.atMap) {
            result.atMap = boxes[frame];
        }
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x, frame, &attributes)) {
        result.shown = FrameBox{attributes.x, attributes.y, attributes.width, attributes.height};
    }
    return result;
}

TEST(ControlsStartE2eTest, OnASmallScreenTheFrameIsFirstMappedAtTheCorner) {
    // A window clamped onto the screen after it was created would show elsewhere first; the
    // frame must neither show there first nor jump.
    TincturoSession session(XvfbScreen{280, 150, 24});
    ASSERT_TRUE(session.Ready());
    const FirstMap map = StartAndReplayFirstMap(session, {});
    ASSERT_TRUE(map.atMap) << "the frame's first map was not seen\n" << session.Log();
    ASSERT_TRUE(map.shown);
    EXPECT_EQ(map.atMap->x, 0);
    EXPECT_EQ(map.atMap->y, 0);
    EXPECT_EQ(map.shown->x, 0);
    EXPECT_EQ(map.shown->y, 0);
}

TEST(ControlsStartE2eTest, AMaximisedStartIsFirstMappedMaximised) {
    TincturoSession session;
    ASSERT_TRUE(session.Ready());
    const FirstMap map = StartAndReplayFirstMap(session, {"-maximized"});
    ASSERT_TRUE(map.atMap) << "the frame's first map was not seen\n" << session.Log();
    EXPECT_EQ(map.atMap->width, TincturoSession::kScreenWidth)
        << "first shown " << map.atMap->width << " x " << map.atMap->height;
    EXPECT_GT(map.atMap->height, TincturoSession::kScreenHeight / 2);
}

TEST_F(ControlsE2eTest, ThePointerOverTheSamplingSwatchIsAnUpwardArrow) {
    Display* x = session_.X();
    const auto cursorImage = [&] {
        std::vector<unsigned long> pixels;
        XFixesCursorImage* image = XFixesGetCursorImage(x);
        if (image != nullptr) {
            pixels.assign(image->pixels, image->pixels + image->width * image->height);
            pixels.push_back(image->xhot);
            pixels.push_back(image->yhot);
            XFree(image);
        }
        return pixels;
    };
    session_.MoveTo(kFormBackground);
    XSync(x, False);
    const std::vector<unsigned long> plain = cursorImage();
    ASSERT_FALSE(plain.empty());

    // The reference: the cursor font's up arrow over an unmanaged window of the test's own.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.cursor = XCreateFontCursor(x, XC_sb_up_arrow);
    const Window probe =
        XCreateWindow(x, DefaultRootWindow(x), 0, 0, 40, 40, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWCursor, &attributes);
    XMapRaised(x, probe);
    XSync(x, False);
    session_.Input().MoveTo(20, 20);
    std::vector<unsigned long> upArrow;
    ASSERT_TRUE(WaitUntil([&] { return (upArrow = cursorImage()) != plain; }, kReactMs));
    XDestroyWindow(x, probe);
    XSync(x, False);

    session_.MoveTo(kSwatch.Centre());
    EXPECT_TRUE(WaitUntil([&] { return cursorImage() == upArrow; }, kReactMs));
    session_.MoveTo(kFormBackground);
    EXPECT_TRUE(WaitUntil([&] { return cursorImage() == plain; }, kReactMs));
}

// Every entry under a folder with its time of last change; empty when the folder is missing.
std::set<std::pair<std::string, long long>> FolderState(const std::filesystem::path& folder) {
    std::set<std::pair<std::string, long long>> state;
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) {
        return state;
    }
    const auto stamp = [](const std::filesystem::path& path) {
        std::error_code ignored;
        return static_cast<long long>(
            std::filesystem::last_write_time(path, ignored).time_since_epoch().count());
    };
    state.emplace(folder.string(), stamp(folder));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        state.emplace(entry.path().string(), stamp(entry.path()));
    }
    return state;
}

TEST(ControlsFilesE2eTest, ARunWritesNoFile) {
    char home[] = "/tmp/tincturo-e2e-home-XXXXXX";
    ASSERT_NE(mkdtemp(home), nullptr);
    // As root the toolkit would also write its system-wide preferences here.
    const std::filesystem::path system = "/etc/fltk";
    const auto systemBefore = FolderState(system);
    {
        TincturoSession session;
        ASSERT_TRUE(session.Ready());
        ASSERT_TRUE(session.Start({}, {std::string("HOME=") + home}));
        ASSERT_TRUE(session.WaitUntilShown());
        // Focus, Tab and a menu: the paths that ask the toolkit for its options.
        session.Click(kHtml.Centre());
        ASSERT_TRUE(session.Input().Tap(XK_Tab));
        RequestClose(session.X(), session.MainWindow());
        EXPECT_EQ(session.WaitForExit(), 0);
    }
    EXPECT_TRUE(std::filesystem::is_empty(home)) << home << " was written to";
    std::filesystem::remove_all(home);
    EXPECT_EQ(FolderState(system), systemBefore) << system << " changed";
}

} // namespace
