/*
 * Runs the program under test inside a sway compositor with XWayland and a private session bus,
 * and drives it through an X connection to XWayland. The constructor brings up the compositor, the
 * bus, the optional portal, the X connection, XTest input and a clipboard probe in that order. It
 * stops at the first stage that fails and keeps its message for Ready to report. Start launches
 * the binary and waits in three stages: the main window is found and shown, known pixels are
 * painted, and its position stops changing. Pixel reads and pointer moves then take points in the
 * main window's client area by default.
 */
#include "tests/e2e/wayland/WaylandSession.h"

#include "tests/e2e/support/ScreenPixels.h"
#include "tests/e2e/support/WaitUntil.h"
#include "tests/e2e/support/WindowQueries.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace {

// A read of a window that has gone or a point outside it is a BadMatch: a miss, not the end.
int IgnoreXError(Display*, XErrorEvent*) {
    // Returning 0 lets the failed request hand its caller a null or zero result, so PixelAt and
    // FindShownWindow see a miss instead of Xlib's default handler ending the whole test process.
    return 0;
}

} // namespace

WaylandSession::WaylandSession(const std::vector<std::string>& portalMode)
    : server_(std::make_unique<SwayServer>()), bus_(std::make_unique<PrivatePortalBus>()) {
    // The first failing stage sets failure_ and returns, leaving the later members null, so
    // callers must check Ready before using Input, the clipboard or the display.
    if (!server_->IsRunning()) {
        failure_ = server_->Failure();
        return;
    }
    // An empty portalMode skips StartPortal, so the bus runs with no portal; a non-empty one must
    // start or the session fails with the bus's message.
    if (!bus_->IsRunning() || (!portalMode.empty() && !bus_->StartPortal(portalMode))) {
        failure_ = bus_->Failure();
        return;
    }
    display_ = OpenXConnection(server_->DisplayName());
    if (!display_) {
        failure_ = "cannot connect to XWayland at " + server_->DisplayName();
        return;
    }
    // The handler is process-wide and is installed before any X read, so every later BadMatch from
    // this connection is swallowed.
    XSetErrorHandler(IgnoreXError);
    input_ = std::make_unique<FakeInput>(display_.get());
    if (!input_->Available()) {
        failure_ = "XWayland offers no XTest";
        return;
    }
    // The probe is given the display name rather than this session's connection.
    clipboard_ = std::make_unique<ClipboardProbe>(server_->DisplayName());
}

// Explicit resets fix the teardown order: the clipboard probe and the XTest input, which was built
// on display_, go before the connection, all before the bus and the compositor are destroyed as
// members.
WaylandSession::~WaylandSession() {
    clipboard_.reset();
    input_.reset();
    display_.reset();
}

::testing::AssertionResult WaylandSession::Ready() const {
    if (!failure_.empty()) {
        return ::testing::AssertionFailure() << failure_;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult WaylandSession::Start(const std::vector<std::string>& arguments) {
    // argv[0] is the binary path, followed by the caller's arguments; the bus's address variable
    // is handed to StartProgram with it.
    std::vector<std::string> argv{TINCTURO_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = server_->StartProgram(argv, {bus_->AddressVariable()});
    if (pid_ < 0) {
        return ::testing::AssertionFailure() << "cannot start " << TINCTURO_BINARY;
    }
    // A zero-timeout exit check also ends the wait, so a crash stops it early instead of running
    // out kWaylandStartMs; main_ is then usually None and the log is reported.
    const bool found = WaitUntil(
        [&] {
            main_ = FindClientWindow(X(), "tincturo", "Tincturo", "Tincturo 2.0");
            return (main_ != None && IsOnScreen(X(), main_)) ||
                   server_->WaitForProgramExit(pid_, 0).has_value();
        },
        kWaylandStartMs);
    if (!found || main_ == None) {
        return ::testing::AssertionFailure() << "the main window never showed; the log:\n" << Log();
    }
    // Painting is judged by two known spots: the centre of the second colour box must be white and
    // the form background the button-face colour, since a mapped window may still be blank.
    const ClientPoint face = MainLayout::kColorBox2.Centre();
    if (!WaitUntil(
            [&] {
                return PixelAt(face) == Colors::kWhite &&
                       PixelAt(MainLayout::kFormBackground) == Colors::kBtnFace;
            },
            kWaylandStartMs)) {
        return ::testing::AssertionFailure() << "the main window was never painted";
    }
    // sway places a window after it maps it: pointer events are aimed once it has stayed put.
    const bool settled = WaitUntil(
        [&] {
            // Each try samples the window's root position twice, 300 ms apart; a move between the
            // samples or a failed read makes it retry until kWaylandStartMs runs out.
            const std::optional<WindowBox> before = RootBox(X(), main_);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const std::optional<WindowBox> after = RootBox(X(), main_);
            return before && after && before->x == after->x && before->y == after->y;
        },
        kWaylandStartMs);
    if (!settled) {
        return ::testing::AssertionFailure() << "the main window never came to rest";
    }
    return ::testing::AssertionSuccess();
}

std::optional<std::uint32_t> WaylandSession::PixelAt(ClientPoint point, Window window) const {
    XImage* image =
        XGetImage(X(), window != None ? window : main_, point.x, point.y, 1, 1, AllPlanes, ZPixmap);
    // A point outside the window or a window that is gone makes XGetImage fail quietly under
    // IgnoreXError, which gives nullopt here.
    if (image == nullptr) {
        return std::nullopt;
    }
    // The mask keeps only the low 24 bits so the value compares with the colour constants; for
    // example 0xFF123456 becomes 0x123456.
    const std::uint32_t pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

::testing::AssertionResult WaylandSession::WaitForPixel(ClientPoint point, std::uint32_t expected,
                                                        int timeoutMs) {
    if (WaitUntil([&] { return PixelAt(point) == expected; }, timeoutMs)) {
        return ::testing::AssertionSuccess();
    }
    // A final read after the timeout reports what was really shown, or "nothing" when the read
    // itself failed.
    const std::optional<std::uint32_t> seen = PixelAt(point);
    return ::testing::AssertionFailure()
           << "client pixel (" << point.x << "," << point.y << ") shows "
           << (seen ? PixelText(*seen) : std::string("nothing")) << ", expected "
           << PixelText(expected);
}

void WaylandSession::MoveTo(ClientPoint point) {
    // Client points become root coordinates by adding the window's root origin: a window at
    // (100,50) and point (10,20) put the pointer at (110,70). If the box cannot be read, the
    // pointer is left where it is.
    const std::optional<WindowBox> box = RootBox(X(), main_);
    if (box) {
        input_->MoveTo(box->x + point.x, box->y + point.y);
    }
}

void WaylandSession::Click(ClientPoint point, unsigned int button) {
    MoveTo(point);
    // If MoveTo could not find the window, the press and release land wherever the pointer already
    // was.
    input_->Press(button);
    input_->Release(button);
}

std::optional<std::string> WaylandSession::CopyEdit(const ClientRect& edit) {
    Click(edit.Centre());
    // Claim comes after select-all and before Ctrl+C, so a copy the probe sees afterwards comes
    // from this Ctrl+C, not from earlier clipboard content; any failing step short-circuits to
    // nullopt.
    if (!input_->Tap(XK_a, {XK_Control_L}) || !clipboard_->Claim() ||
        !input_->Tap(XK_c, {XK_Control_L})) {
        return std::nullopt;
    }
    return clipboard_->WaitForCopy(kWaylandReactMs);
}

Window WaylandSession::FindShownWindow(const std::string& title) const {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = None;
    // Only direct children of the root are looked at; a zero return means the tree could not be
    // read at all.
    if (XQueryTree(X(), DefaultRootWindow(X()), &root, &parent, &children, &count) == 0) {
        return None;
    }
    // The loop stops at the first child whose title matches exactly and that is on screen; each
    // fetched name is freed whether it matched or not.
    for (unsigned int i = 0; i < count && found == None; ++i) {
        char* name = nullptr;
        if (XFetchName(X(), children[i], &name) != 0 && name != nullptr) {
            if (title == name && IsOnScreen(X(), children[i])) {
                found = children[i];
            }
            XFree(name);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

std::optional<int> WaylandSession::WaitForExit(int timeoutMs) {
    // pid_ is whatever StartProgram returned, and stays -1 if Start was never called.
    return server_->WaitForProgramExit(pid_, timeoutMs);
}

std::string WaylandSession::Log() const {
    // The server's log comes first, then the bus's, with no separator added between them.
    return server_->Log() + bus_->Log();
}
