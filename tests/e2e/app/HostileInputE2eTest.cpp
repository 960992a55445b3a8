// Other clients and oversized input: pastes from owners that lie, flood or stall, a drop nobody
// asked for, and displays that cannot be opened. The program must stay alive and responsive, and
// the field must hold what a sound paste gives, or nothing new.

#include "tests/e2e/app/TincturoSession.h"

#include "tests/e2e/support/ChildProcess.h"
#include "tests/e2e/support/ScreenPixels.h"
#include "tests/e2e/support/WaitUntil.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace MainLayout;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFieldLimit = 32767;
// A receiver that busy-waits on a stalled owner (10 s, in the toolkit the program once used)
// freezes the window; a program that answers a click well inside that is not frozen.
constexpr int kClickBoundMs = 5000;
// Longer than the receiver waits for a stalled owner.
constexpr int kPastStallMs = 3000;

std::string Pattern(std::size_t length) {
    std::string text(length, '0');
    for (std::size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char>('0' + i % 10);
    }
    return text;
}

// The code field as the user sees it: every pixel inside its border.
std::vector<std::uint32_t> FieldPixels(TincturoSession& session, const ClientRect& field) {
    const RootPoint at = session.ToRoot({field.x + 2, field.y + 2});
    RootSnapshot shot(session.X(), at.x, at.y, field.width - 4, field.height - 4);
    std::vector<std::uint32_t> pixels;
    if (!shot.Valid()) {
        return pixels;
    }
    for (int y = 0; y < field.height - 4; ++y) {
        for (int x = 0; x < field.width - 4; ++x) {
            pixels.push_back(shot.At(at.x + x, at.y + y));
        }
    }
    return pixels;
}

// The field's selected text is drawn on the selection colour.
bool ShowsSelection(const std::vector<std::uint32_t>& pixels) {
    constexpr std::uint32_t kSelection = 0x000080;
    return std::find(pixels.begin(), pixels.end(), kSelection) != pixels.end();
}

enum class Gesture { CtrlV, ShiftInsert, MiddleClick, MenuPaste };

struct PasteCase {
    const char* name;
    std::vector<std::string> ownerArguments;
    Gesture gesture;
    // How many characters the field holds afterwards; nothing: unchanged.
    std::optional<std::size_t> expectedLength;
};

class PasteE2eTest : public ::testing::TestWithParam<PasteCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready());
        ASSERT_TRUE(session_.Start());
        ASSERT_TRUE(session_.WaitUntilShown());
    }

    void StartOwner(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {SELECTION_OWNER_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ownerPid_ = session_.Server().StartProgram(argv);
        ASSERT_GT(ownerPid_, 0);
        Display* x = session_.X();
        const Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
        ASSERT_TRUE(WaitUntil(
            [&] {
                return XGetSelectionOwner(x, clipboard) != None &&
                       XGetSelectionOwner(x, XA_PRIMARY) != None;
            },
            kStartMs))
            << "the test owner never took the clipboard; the log:\n"
            << session_.Log();
    }

    void Paste(Gesture gesture) {
        FakeInput& input = session_.Input();
        const RootPoint field = session_.ToRoot(kHtml.Centre());
        switch (gesture) {
        case Gesture::CtrlV:
            input.Tap(XK_v, {XK_Control_L});
            break;
        case Gesture::ShiftInsert:
            input.Tap(XK_Insert, {XK_Shift_L});
            break;
        case Gesture::MiddleClick:
            input.Click(field.x, field.y, Button2);
            break;
        case Gesture::MenuPaste:
            // The field's menu: Undo, Cut, Copy, Paste; with the text selected all are active.
            input.Click(field.x, field.y, Button3);
            WaitUntil([&] { return false; }, 300);
            for (int i = 0; i < 4; ++i) {
                input.Tap(XK_Down);
            }
            input.Tap(XK_Return);
            break;
        }
    }

    // Clicks into another field and copies it: the program answered when the copy arrives.
    void ExpectAnswersAClick() {
        const auto start = Clock::now();
        const std::optional<std::string> delphi = session_.CopyEdit(kDelphi);
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_EQ(delphi, "clBlack") << "the program did not answer a click";
        EXPECT_LT(spent, kClickBoundMs) << "a click took " << spent << " ms to be answered";
    }

    void ExpectAlive() {
        EXPECT_FALSE(session_.WaitForExit(0).has_value())
            << "the program ended, status " << session_.WaitForExit(0).value_or(-1)
            << "; the log:\n"
            << session_.Log();
    }

    TincturoSession session_;
    pid_t ownerPid_ = -1;
};

TEST_P(PasteE2eTest, LeavesTheProgramAliveAndTheFieldBounded) {
    const PasteCase& row = GetParam();
    StartOwner(row.ownerArguments);
    session_.Click(kHtml.Centre());
    ASSERT_TRUE(session_.Input().Tap(XK_a, {XK_Control_L}));
    ASSERT_TRUE(WaitUntil([&] { return ShowsSelection(FieldPixels(session_, kHtml)); }, kReactMs));
    if (row.gesture == Gesture::MiddleClick) {
        // A middle click inserts where it points; start from an empty field.
        ASSERT_TRUE(session_.Input().Tap(XK_Delete));
        ASSERT_TRUE(
            WaitUntil([&] { return !ShowsSelection(FieldPixels(session_, kHtml)); }, kReactMs));
    }
    const std::vector<std::uint32_t> before = FieldPixels(session_, kHtml);
    ASSERT_FALSE(before.empty());

    Paste(row.gesture);
    if (row.expectedLength) {
        // The owner ends once the transfer is over, served or abandoned by us.
        EXPECT_TRUE(session_.Server().WaitForProgramExit(ownerPid_, kReactMs).has_value())
            << "the owner's transfer never ended";
        EXPECT_TRUE(WaitUntil([&] { return FieldPixels(session_, kHtml) != before; }, kReactMs))
            << "the field shows no pasted text";
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(kPastStallMs));
        EXPECT_EQ(FieldPixels(session_, kHtml), before) << "the field changed on a stalled paste";
    }
    ExpectAlive();
    ExpectAnswersAClick();

    const std::optional<std::string> text = session_.CopyEdit(kHtml);
    ASSERT_TRUE(text) << "the field could not be copied";
    EXPECT_LE(text->size(), kFieldLimit);
    if (row.expectedLength) {
        EXPECT_EQ(text->size(), *row.expectedLength);
        EXPECT_EQ(*text, Pattern(text->size())) << "the pasted text is not the owner's";
    } else {
        EXPECT_EQ(*text, "#000000");
    }
    ExpectAlive();
}

INSTANTIATE_TEST_SUITE_P(
    Owners, PasteE2eTest,
    ::testing::Values(
        PasteCase{"ShortDirect", {"--size=20", "--direct"}, Gesture::CtrlV, 20},
        PasteCase{"OneMebibyteDirect", {"--size=1048576", "--direct"}, Gesture::CtrlV, kFieldLimit},
        PasteCase{"ExactSizeIncremental",
                  {"--size=200000", "--announce=exact"},
                  Gesture::CtrlV,
                  kFieldLimit},
        PasteCase{"EmptySizeProperty",
                  {"--size=200000", "--announce=empty"},
                  Gesture::MiddleClick,
                  kFieldLimit},
        PasteCase{"AnnouncedFourGigabytes",
                  {"--size=100000", "--announce=0xFFFFFFFF"},
                  Gesture::ShiftInsert,
                  kFieldLimit},
        PasteCase{"EightMebibytes",
                  {"--size=8388608", "--announce=exact"},
                  Gesture::MenuPaste,
                  kFieldLimit},
        // Eight chunks 400 ms apart: slow, never silent for 2 s, so it is waited for.
        PasteCase{"SlowIncremental",
                  {"--size=30000", "--announce=exact", "--chunk=4096", "--delay-ms=400"},
                  Gesture::CtrlV,
                  30000},
        PasteCase{"Stalled", {"--size=200000", "--stall"}, Gesture::CtrlV, std::nullopt}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

class DropE2eTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready());
        ASSERT_TRUE(session_.Start());
        ASSERT_TRUE(session_.WaitUntilShown());
    }

    TincturoSession session_;
};

TEST_F(DropE2eTest, ADropFromAnotherClientChangesNothing) {
    Display* x = session_.X();
    const Atom aware = XInternAtom(x, "XdndAware", False);
    EXPECT_TRUE(WaitUntil(
        [&] {
            int count = 0;
            Atom* properties = XListProperties(x, session_.MainWindow(), &count);
            bool found = false;
            for (int i = 0; i < count; ++i) {
                found = found || properties[i] == aware;
            }
            if (properties != nullptr) {
                XFree(properties);
            }
            return !found;
        },
        kReactMs))
        << "the main window still offers itself as a drop target";

    const std::vector<std::uint32_t> before = FieldPixels(session_, kHtml);
    const RootPoint field = session_.ToRoot(kHtml.Centre());
    const pid_t sender =
        session_.Server().StartProgram({DROP_SENDER_BINARY, std::to_string(session_.MainWindow()),
                                        std::to_string(field.x), std::to_string(field.y)});
    ASSERT_GT(sender, 0);
    EXPECT_EQ(session_.Server().WaitForProgramExit(sender, kReactMs), 0);

    EXPECT_FALSE(session_.WaitForExit(0).has_value()) << session_.Log();
    EXPECT_EQ(FieldPixels(session_, kHtml), before);
    EXPECT_EQ(session_.CopyEdit(kHtml), "#000000");
}

// Events another client sends the program with XSendEvent, naming whatever it likes.
class ForgedEventsE2eTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready());
        ASSERT_TRUE(session_.Start());
        ASSERT_TRUE(session_.WaitUntilShown());
    }

    // Sends `event` to the program's main window as another client does: no event mask, so it
    // goes to the window's creator.
    void Send(XEvent event) { XSendEvent(session_.X(), session_.MainWindow(), False, 0, &event); }

    // The lines the program wrote about X errors so far.
    std::size_t ErrorLines(const char* marker = "tincturo: X error") const {
        std::istringstream lines(session_.Log());
        std::size_t count = 0;
        for (std::string line; std::getline(lines, line);) {
            count += line.find(marker) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // The program has handled everything sent before: it answers a copy.
    void ExpectAnswersAClick() {
        EXPECT_EQ(session_.CopyEdit(kDelphi), "clBlack") << session_.Log();
    }

    TincturoSession session_;
};

bool HasProperty(Display* x, Window window, Atom property) {
    int count = 0;
    Atom* properties = XListProperties(x, window, &count);
    bool found = false;
    for (int i = 0; i < count; ++i) {
        found = found || properties[i] == property;
    }
    if (properties != nullptr) {
        XFree(properties);
    }
    return found;
}

// A MapNotify naming another client's window must not make us delete its drop marker, and ones
// naming windows that do not exist must not make us print a line each.
TEST_F(ForgedEventsE2eTest, AForgedMapNotifyLeavesOtherWindowsAloneAndPrintsNothing) {
    Display* x = session_.X();
    const Atom aware = XInternAtom(x, "XdndAware", False);
    const Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    const long version = 5;
    XChangeProperty(x, other, aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    XSync(x, False);

    XEvent event{};
    event.xmap.type = MapNotify;
    event.xmap.event = session_.MainWindow();
    event.xmap.window = other;
    Send(event);
    for (int i = 0; i < 2000; ++i) {
        // Ids of no window at all, in a range no client has been given.
        event.xmap.window = 0x7F000000 + static_cast<Window>(i);
        Send(event);
    }
    XSync(x, False);
    ExpectAnswersAClick();

    EXPECT_TRUE(HasProperty(x, other, aware)) << "the program deleted another client's XdndAware";
    EXPECT_EQ(ErrorLines(), 0u) << session_.Log();
    XDestroyWindow(x, other);
}

// A flood of requests for our clipboard from windows that are gone before the answer comes makes
// every answer fail: a few lines say so, then the rest are counted and the count is given in one
// line. (Forged requests, sent rather than made by the server, get no answer at all.)
TEST_F(ForgedEventsE2eTest, AFloodOfForgedSelectionRequestsPrintsAFewLines) {
    Display* x = session_.X();
    ASSERT_TRUE(session_.CopyEdit(MainLayout::kHtml)) << "the program holds no clipboard";
    const Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
    const Atom targets = XInternAtom(x, "TARGETS", False);
    const Atom property = XInternAtom(x, "FORGED", False);
    // Each request is real, made by the server for a window of ours that is destroyed at once.
    const auto askFromAVanishingWindow = [&] {
        const Window requestor = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
        XConvertSelection(x, clipboard, targets, property, requestor, CurrentTime);
        XDestroyWindow(x, requestor);
    };
    const auto start = Clock::now();
    for (int i = 0; i < 2000; ++i) {
        askFromAVanishingWindow();
    }
    XSync(x, False);
    ExpectAnswersAClick();
    // Three lines for each second the flood took to handle (a slow machine takes more than one),
    // and a line for each count of those not shown.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count() + 1;
    const auto bound = static_cast<std::size_t>(4 * seconds);
    const std::size_t lines = ErrorLines("tincturo: ");
    EXPECT_GE(ErrorLines(), 1u) << "no X error at all: the flood tested nothing\n"
                                << session_.Log();
    EXPECT_LE(lines, bound) << session_.Log();

    // A later error, after the second is over, brings the count of those not shown.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    askFromAVanishingWindow();
    XSync(x, False);
    ExpectAnswersAClick();
    EXPECT_TRUE(WaitUntil([&] { return ErrorLines("more X errors not shown") >= 1; }, kReactMs))
        << session_.Log();
    EXPECT_LE(ErrorLines("tincturo: "), bound + 4) << session_.Log();
}

// During a paste whose owner never answers, another client writes our transfer property and
// sends a SelectionNotify as if it were the owner: the field must not take its text.
TEST_F(ForgedEventsE2eTest, AForgedSelectionAnswerDuringAStalledPasteIsNoPaste) {
    Display* x = session_.X();
    const pid_t owner =
        session_.Server().StartProgram({SELECTION_OWNER_BINARY, "--size=10", "--silent"});
    ASSERT_GT(owner, 0);
    const Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
    ASSERT_TRUE(WaitUntil([&] { return XGetSelectionOwner(x, clipboard) != None; }, kStartMs));
    session_.Click(kHtml.Centre());
    ASSERT_TRUE(session_.Input().Tap(XK_a, {XK_Control_L}));
    ASSERT_TRUE(WaitUntil([&] { return ShowsSelection(FieldPixels(session_, kHtml)); }, kReactMs));
    const std::vector<std::uint32_t> before = FieldPixels(session_, kHtml);

    ASSERT_TRUE(session_.Input().Tap(XK_v, {XK_Control_L}));
    // What the owner saw of the request: the transfer window, property and target. A forger
    // finds the window as a new child of the root; the request's time it cannot see.
    unsigned long requestor = 0;
    unsigned long property = 0;
    unsigned long target = 0;
    unsigned long time = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::string log = session_.Log();
            const std::size_t at = log.find("request requestor=");
            return at != std::string::npos &&
                   std::sscanf(log.c_str() + at,
                               "request requestor=%lu property=%lu target=%lu time=%lu", &requestor,
                               &property, &target, &time) == 4;
        },
        kReactMs))
        << session_.Log();
    const std::string forged = "forged";
    XChangeProperty(x, requestor, property, XInternAtom(x, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(forged.data()),
                    static_cast<int>(forged.size()));
    XEvent answer{};
    answer.xselection.type = SelectionNotify;
    answer.xselection.requestor = requestor;
    answer.xselection.selection = clipboard;
    answer.xselection.target = target;
    answer.xselection.property = property;
    answer.xselection.time = CurrentTime;
    XSendEvent(x, requestor, False, 0, &answer);
    XSync(x, False);

    std::this_thread::sleep_for(std::chrono::milliseconds(kPastStallMs));
    EXPECT_EQ(FieldPixels(session_, kHtml), before) << "the field took the forged text";
    EXPECT_EQ(session_.CopyEdit(kHtml), "#000000");
    EndChild(owner);
}

// On an 8-bit PseudoColor screen the labels show their text, not a solid black box.
TEST(PseudoColorE2eTest, LabelsShowTheirText) {
    TincturoSession session(
        XvfbScreen{TincturoSession::kScreenWidth, TincturoSession::kScreenHeight, 8});
    ASSERT_TRUE(session.Ready());
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(WaitUntil([&] { return IsOnScreen(session.X(), session.MainWindow()); }, kStartMs));
    // Around the caption "Optimizer" of the first group box, on the button face.
    constexpr ClientRect kCaption{8, 1, 70, 14};
    struct Ink {
        int black = 0;
        int longestRun = 0; // of black pixels in a row
    };
    // Screen pixels are colour map indices here: each is looked up in the colour map.
    const auto ink = [&] {
        Ink seen;
        Display* x = session.X();
        const RootPoint at = session.ToRoot({kCaption.x, kCaption.y});
        XImage* image = XGetImage(x, DefaultRootWindow(x), at.x, at.y, kCaption.width,
                                  kCaption.height, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return seen;
        }
        for (int y = 0; y < kCaption.height; ++y) {
            int run = 0;
            for (int dx = 0; dx < kCaption.width; ++dx) {
                XColor color{};
                color.pixel = XGetPixel(image, dx, y);
                XQueryColor(x, DefaultColormap(x, DefaultScreen(x)), &color);
                const bool black = color.red == 0 && color.green == 0 && color.blue == 0;
                run = black ? run + 1 : 0;
                seen.black += black ? 1 : 0;
                seen.longestRun = std::max(seen.longestRun, run);
            }
        }
        XDestroyImage(image);
        return seen;
    };
    // Letters: some black, in strokes no wider than a letter; a filled box has long runs.
    EXPECT_TRUE(WaitUntil([&] { return ink().black > 20 && ink().longestRun <= 8; }, kReactMs))
        << "black pixels " << ink().black << ", longest black run " << ink().longestRun;
}

// ":" and the number. Appended, not ":" + std::to_string(number): GCC 12 warns falsely
// (-Wrestrict, inside std::string) on that in optimised builds.
std::string DisplayNamed(int number) {
    std::string name = ":";
    name += std::to_string(number);
    return name;
}

// A stand-in X server at a display number of its own that turns every client away with the
// reason it is given, as a server does when the client brings no valid authorisation or it is
// full; or, mute, takes every connection and never says a word.
class StandInServer {
  public:
    explicit StandInServer(std::string reason, bool mute = false)
        : reason_(std::move(reason)), mute_(mute) {
        // Two numbers side by side: this one, served, and the next one, held silent for the rows
        // that need a number no server listens at. Test processes running side by side each
        // take their own pair.
        for (int number = 4200; number < 4300 && fd_ < 0; number += 2) {
            const int served = BindAbstract(number);
            const int silent = served >= 0 ? BindAbstract(number + 1) : -1;
            if (served >= 0 && silent >= 0 && listen(served, 8) == 0) {
                fd_ = served;
                silent_fd_ = silent;
                name_ = DisplayNamed(number);
                break;
            }
            if (served >= 0) {
                close(served);
            }
            if (silent >= 0) {
                close(silent);
            }
        }
        if (fd_ >= 0) {
            thread_ = std::thread([this] { Serve(); });
        }
    }
    ~StandInServer() {
        if (fd_ >= 0) {
            shutdown(fd_, SHUT_RDWR);
            close(fd_);
        }
        if (silent_fd_ >= 0) {
            close(silent_fd_);
        }
        if (thread_.joinable()) {
            thread_.join();
        }
        for (const int client : held_) {
            close(client);
        }
    }

    const std::string& Name() const { return name_; }
    // The number after Name()'s: bound, so no other server can take it, but never listening, so
    // a client's connection is refused as where no server runs.
    std::string SilentName() const {
        return fd_ >= 0 ? DisplayNamed(std::stoi(name_.substr(1)) + 1) : "";
    }

  private:
    // The abstract socket Xlib tries first on Linux for display `number`: nothing lands in the
    // file system. -1 when the number is taken, or has a file socket of a real server.
    static int BindAbstract(int number) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        if (std::filesystem::exists(path)) {
            return -1;
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
            return fd;
        }
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }

    void Serve() {
        for (;;) {
            const int client = accept(fd_, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            if (mute_) {
                held_.push_back(client); // open, and silent, until the test ends
                continue;
            }
            char request[512];
            [[maybe_unused]] const ssize_t got = read(client, request, sizeof request);
            // Connection setup "Failed": reason length, protocol 11.0, the reason padded to 4.
            const std::size_t padded = (reason_.size() + 3) / 4 * 4;
            std::string reply(8 + padded, '\0');
            reply[1] = static_cast<char>(reason_.size());
            reply[2] = 11;
            reply[6] = static_cast<char>(padded / 4);
            reply.replace(8, reason_.size(), reason_);
            [[maybe_unused]] const ssize_t sent =
                send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(client);
        }
    }

    std::string reason_;
    bool mute_;
    int fd_ = -1;
    int silent_fd_ = -1;
    std::string name_;
    std::thread thread_;
    std::vector<int> held_;
};

constexpr const char* kNotAuthorised =
    "Authorization required, but no authorization protocol specified";

struct StartFailure {
    const char* name;
    // The DISPLAY the program gets: "unset", "nothing" (a number no server listens at),
    // "stand-in" (the stand-in server's), or any other text as it is.
    std::string display;
    // What the stand-in server says; "mute" for one that says nothing.
    std::string reason;
    std::vector<std::string> expectedWords;
};

class StartFailureE2eTest : public ::testing::TestWithParam<StartFailure> {};

TEST_P(StartFailureE2eTest, ExitsNamingTheDisplayAndTheCause) {
    const StartFailure& row = GetParam();
    const bool mute = row.reason == "mute";
    StandInServer standIn(mute ? "" : row.reason, mute);
    ASSERT_FALSE(standIn.Name().empty()) << "no display number free for the stand-in server";
    std::string display;
    std::vector<std::string> env = {"DISPLAY"};
    if (row.display == "stand-in") {
        display = standIn.Name();
    } else if (row.display == "nothing") {
        display = standIn.SilentName();
        ASSERT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X" + display.substr(1)));
    } else if (row.display != "unset") {
        display = row.display;
    }
    if (!display.empty()) {
        env = {"DISPLAY=" + display};
    }

    // The window program, and the command-line pick (which fails with status 2).
    const struct {
        std::vector<std::string> argv;
        int status;
    } programs[] = {{{TINCTURO_BINARY}, 1}, {{TINCTURO_BINARY, "--pick"}, 2}};
    for (const auto& program : programs) {
        SCOPED_TRACE(program.argv.back());
        const FinishedRun run = RunToEnd(program.argv, env, kStartMs);
        const std::string& said = run.output;
        ASSERT_TRUE(run.status) << "still running";
        EXPECT_EQ(*run.status, program.status) << "it said: " << said;
        EXPECT_EQ(said.rfind("tincturo: ", 0), 0u) << "it said: " << said;
        // Nothing of the name or the server's words can drive the terminal, and they are said
        // once, in our message: not also in Xlib's raw line.
        EXPECT_EQ(said.find_first_of("\x1B\x07"), std::string::npos) << "it said: " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "it said: " << said;
        if (row.display != "unset" && display.find('\x1B') == std::string::npos) {
            EXPECT_NE(said.find(display), std::string::npos) << "it said: " << said;
        }
        for (const std::string& word : row.expectedWords) {
            EXPECT_NE(said.find(word), std::string::npos) << "it said: " << said;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Displays, StartFailureE2eTest,
    ::testing::Values(
        StartFailure{"Unset", "unset", kNotAuthorised, {"DISPLAY is not set"}},
        StartFailure{"NoServer", "nothing", kNotAuthorised, {"no X server is running there"}},
        StartFailure{"RefusedAuthorisation",
                     "stand-in",
                     kNotAuthorised,
                     {"refused", "authorised", kNotAuthorised}},
        StartFailure{"AFullServer",
                     "stand-in",
                     "Maximum number of clients reached",
                     {"full", "Maximum number of clients reached"}},
        StartFailure{"AReasonThatDrivesTheTerminal",
                     "stand-in",
                     "Authorization required\x1B]0;owned\x07\x1B[31m",
                     {"refused", "\\x1B]0;owned\\x07\\x1B[31m"}},
        // It takes the connection and never answers: given up after a few seconds.
        StartFailure{"AServerThatNeverAnswers", "stand-in", "mute", {"does not answer"}},
        StartFailure{"AnEscapeSequenceInTheName",
                     ":0\x1B[31m",
                     kNotAuthorised,
                     {"not a display name", ":0\\x1B[31m"}}),
    [](const ::testing::TestParamInfo<StartFailure>& info) {
        return std::string(info.param.name);
    });

// A Wayland desktop without XWayland: the window says what it lacks; the pick needs no X and
// asks the desktop portal, over a session bus that is not there.
TEST(StartFailureE2eTestPlain, WithoutXWaylandTheWindowSaysSoAndThePickAsksThePortal) {
    const std::vector<std::string> env = {"DISPLAY", "WAYLAND_DISPLAY=wayland-tincturo-none",
                                          "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"};
    const FinishedRun window = RunToEnd({TINCTURO_BINARY}, env, kStartMs);
    ASSERT_TRUE(window.status) << "still running";
    EXPECT_EQ(*window.status, 1);
    EXPECT_NE(window.output.find("DISPLAY is not set"), std::string::npos) << window.output;
    EXPECT_NE(window.output.find("XWayland"), std::string::npos) << window.output;

    const FinishedRun pick = RunToEnd({TINCTURO_BINARY, "--pick"}, env, kStartMs);
    ASSERT_TRUE(pick.status) << "still running";
    EXPECT_EQ(*pick.status, 2);
    EXPECT_NE(pick.output.find("no D-Bus session bus"), std::string::npos) << pick.output;
    EXPECT_EQ(pick.output.find("DISPLAY"), std::string::npos) << pick.output;
}

// A screen the server does not have: the server is there, and says so.
TEST(StartFailureE2eTestPlain, AScreenTheServerDoesNotHaveIsNamed) {
    XvfbServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Failure();
    const std::string display = server.DisplayName() + ".7";
    for (const auto& argv : {std::vector<std::string>{TINCTURO_BINARY},
                             std::vector<std::string>{TINCTURO_BINARY, "--pick"}}) {
        SCOPED_TRACE(argv.back());
        const FinishedRun run = RunToEnd(argv, {"DISPLAY=" + display}, kStartMs);
        ASSERT_TRUE(run.status) << "still running";
        EXPECT_NE(*run.status, 0);
        EXPECT_NE(run.output.find("cannot open the X display " + display), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("no screen 7 (its only screen is 0)"), std::string::npos)
            << run.output;
    }
}

} // namespace
