/*
 * Runs the program under test on a private Xvfb server with a window manager, and gives the test
 * its own X connection, XTest input and a clipboard probe. The constructor stops at the first
 * setup step that fails and keeps its message in failure_, which Ready reports. A test calls
 * Ready, then Start to launch the program and find its main window, then WaitUntilShown before it
 * reads pixels or sends input. Every client-point helper turns a point into root coordinates
 * through the window's current root box, using the main window when given None.
 */
#include "tests/e2e/app/TincturoSession.h"

#include "tests/e2e/support/ScreenPixels.h"
#include "tests/e2e/support/WaitUntil.h"

#include <X11/keysym.h>

namespace {

constexpr const char* kInstance = "tincturo";
constexpr const char* kClass = "Tincturo";
constexpr const char* kMainTitle = "Tincturo 2.0";
constexpr const char* kAboutTitle = "About";

} // namespace

// The default screen is 800x600 at 24 bits.
TincturoSession::TincturoSession() : TincturoSession(XvfbScreen{kScreenWidth, kScreenHeight, 24}) {}

TincturoSession::TincturoSession(XvfbScreen screen)
    : server_(std::make_unique<XvfbServer>(std::vector<XvfbScreen>{screen})) {
    // Later members stay null after a failure, so Input, CopyFocused and the pixel helpers are
    // only usable once Ready succeeds.
    if (!server_->IsRunning() || !server_->StartWindowManager()) {
        failure_ = server_->Failure();
        return;
    }
    display_ = OpenXConnection(server_->DisplayName());
    if (!display_) {
        failure_ = "cannot connect to " + server_->DisplayName();
        return;
    }
    input_ = std::make_unique<FakeInput>(display_.get());
    if (!input_->Available()) {
        failure_ = "the server offers no XTest";
        return;
    }
    clipboard_ = std::make_unique<ClipboardProbe>(server_->DisplayName());
}

// FakeInput is built on the raw display pointer, so it has to go before display_ closes that
// connection.
TincturoSession::~TincturoSession() {
    // The test's connection goes before the server it talks to.
    clipboard_.reset();
    input_.reset();
    display_.reset();
}

::testing::AssertionResult TincturoSession::Ready() const {
    if (!failure_.empty()) {
        return ::testing::AssertionFailure() << failure_;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TincturoSession::Start(const std::vector<std::string>& arguments,
                                                  const std::vector<std::string>& envChanges) {
    std::vector<std::string> argv = {TINCTURO_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = server_->StartProgram(argv, envChanges);
    if (pid_ < 0) {
        return ::testing::AssertionFailure() << "cannot start " << TINCTURO_BINARY;
    }
    // The wait also ends when the program has already exited (a zero timeout just polls), so a
    // crash fails at once rather than after kStartMs; main_ still being None tells the two cases
    // apart.
    const bool found = WaitUntil(
        [&] {
            main_ = FindClientWindow(X(), kInstance, kClass, kMainTitle);
            return main_ != None || server_->WaitForProgramExit(pid_, 0).has_value();
        },
        kStartMs);
    if (!found || main_ == None) {
        return ::testing::AssertionFailure()
               << "no window titled \"" << kMainTitle << "\" of class " << kInstance << "/"
               << kClass << "; the log:\n"
               << Log();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TincturoSession::WaitUntilShown() {
    if (!WaitUntil([&] { return IsOnScreen(X(), main_); }, kStartMs)) {
        return ::testing::AssertionFailure() << "the main window never showed; the log:\n" << Log();
    }
    // Painted: colorbox2 shows its white face, the form its button face.
    const ClientPoint face = MainLayout::kColorBox2.Centre();
    // Both pixels must match in the same poll: the white of colorbox2's centre and the button face
    // of the bare form background.
    if (!WaitUntil(
            [&] {
                return PixelAt(face) == Colors::kWhite &&
                       PixelAt(MainLayout::kFormBackground) == Colors::kBtnFace;
            },
            kStartMs)) {
        return ::testing::AssertionFailure() << "the main window was never painted";
    }
    // Focus is awaited so that keys sent afterwards reach the program and not another window.
    if (!WaitUntil([&] { return ActiveWindow(X()) == main_; }, kStartMs)) {
        return ::testing::AssertionFailure() << "the main window never got the focus";
    }
    return ::testing::AssertionSuccess();
}

Window TincturoSession::FindAboutWindow() const {
    return FindClientWindow(X(), kInstance, kClass, kAboutTitle);
}

// The point is offset by the window's root origin: a box at (100,50) puts the strip's (16,127) at
// (116,177); (-1,-1) comes back when the box cannot be read.
RootPoint TincturoSession::ToRoot(ClientPoint point, Window window) const {
    const std::optional<WindowBox> box = RootBox(X(), window != None ? window : main_);
    if (!box) {
        return {-1, -1};
    }
    return {box->x + point.x, box->y + point.y};
}

std::optional<std::uint32_t> TincturoSession::PixelAt(ClientPoint point, Window window) const {
    const RootPoint at = ToRoot(point, window);
    return RootPixel(X(), at.x, at.y);
}

::testing::AssertionResult TincturoSession::WaitForPixel(ClientPoint point, std::uint32_t expected,
                                                         Window window, int timeoutMs) {
    if (WaitUntil([&] { return PixelAt(point, window) == expected; }, timeoutMs)) {
        return ::testing::AssertionSuccess();
    }
    // The pixel is read once more after the timeout, only to say what the screen showed.
    const std::optional<std::uint32_t> seen = PixelAt(point, window);
    return ::testing::AssertionFailure()
           << "client pixel (" << point.x << "," << point.y << ") shows "
           << (seen ? PixelText(*seen) : std::string("nothing")) << ", expected "
           << PixelText(expected);
}

void TincturoSession::MoveTo(ClientPoint point, Window window) {
    const RootPoint at = ToRoot(point, window);
    input_->MoveTo(at.x, at.y);
}

void TincturoSession::Click(ClientPoint point, Window window) {
    const RootPoint at = ToRoot(point, window);
    input_->Click(at.x, at.y);
    // The window manager holds a click on a client until it has focused and raised it, while
    // keys go on to the program: keys sent now could overtake the click.
    WaitUntil([&] { return !PointerGrabbedByAnotherClient(server_->DisplayName()); }, kReactMs);
}

std::optional<std::string> TincturoSession::CopyFocused() {
    // The probe claims the clipboard before Ctrl+C is tapped; if either step fails there is no
    // text to wait for.
    if (!clipboard_->Claim() || !input_->Tap(XK_c, {XK_Control_L})) {
        return std::nullopt;
    }
    return clipboard_->WaitForCopy(kReactMs);
}

std::optional<std::string> TincturoSession::CopyEdit(const ClientRect& edit) {
    // Click returns only when the pointer grab has ended, so the Ctrl+A that follows cannot
    // overtake it.
    Click(edit.Centre());
    if (!input_->Tap(XK_a, {XK_Control_L})) {
        return std::nullopt;
    }
    return CopyFocused();
}

std::optional<int> TincturoSession::WaitForExit(int timeoutMs) {
    // Gives nothing while the program is still running after timeoutMs.
    return server_->WaitForProgramExit(pid_, timeoutMs);
}
