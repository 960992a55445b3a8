#pragma once

// gtest first: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>

#include "tests/e2e/app/WindowLayout.h"
#include "tests/e2e/support/ClipboardProbe.h"
#include "tests/e2e/support/FakeInput.h"
#include "tests/e2e/support/WindowQueries.h"
#include "tests/e2e/support/XConnection.h"
#include "tests/e2e/support/XvfbServer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Time limits. Generous: the sanitizer build starts and reacts several times slower, and a
// condition that holds ends the wait at once.
inline constexpr int kStartMs = 30000;
inline constexpr int kReactMs = 10000;

// One run of the program on its own server: Xvfb (800x600, 24 bits unless told) and openbox, the
// program, a connection to look and a keyboard and mouse to act. Everything ends with the session.
class TincturoSession {
  public:
    static constexpr int kScreenWidth = 800;
    static constexpr int kScreenHeight = 600;

    // The screen's depth in bits: 24, or 8 for an 8-bit PseudoColor screen.
    explicit TincturoSession(int depth = 24);
    ~TincturoSession();

    // The server, the window manager and the test's own connection are up.
    ::testing::AssertionResult Ready() const;

    // Starts the program with these arguments (and environment changes, as SpawnChild takes
    // them) and waits until its main window exists, shown or not.
    ::testing::AssertionResult Start(const std::vector<std::string>& arguments = {},
                                     const std::vector<std::string>& envChanges = {});
    // Waits until the main window is on the screen, painted and has the keyboard focus.
    ::testing::AssertionResult WaitUntilShown();

    XvfbServer& Server() { return *server_; }
    Display* X() const { return display_.get(); }
    FakeInput& Input() { return *input_; }
    Window MainWindow() const { return main_; }
    pid_t Pid() const { return pid_; }

    // The About window when it exists (shown or hidden), else None.
    Window FindAboutWindow() const;
    // Root position of a client point of `window` (the main window when None).
    RootPoint ToRoot(ClientPoint point, Window window = None) const;
    std::optional<std::uint32_t> PixelAt(ClientPoint point, Window window = None) const;
    // Waits until the client pixel shows `expected`.
    ::testing::AssertionResult WaitForPixel(ClientPoint point, std::uint32_t expected,
                                            Window window = None, int timeoutMs = kReactMs);

    // Clicks and waits until the program has the click, so keys sent next come after it.
    void Click(ClientPoint point, Window window = None);
    void MoveTo(ClientPoint point, Window window = None);
    // Presses Ctrl+C in the focused control and returns the text that reached the clipboard.
    std::optional<std::string> CopyFocused();
    // Clicks into an edit, selects all (Ctrl+A) and copies (Ctrl+C).
    std::optional<std::string> CopyEdit(const ClientRect& edit);

    // The program's exit status once it ends (nothing if it still runs after timeoutMs).
    std::optional<int> WaitForExit(int timeoutMs = kReactMs);
    // Everything the server, the window manager and the program wrote, for failure messages.
    std::string Log() const { return server_->Log(); }

  private:
    std::unique_ptr<XvfbServer> server_;
    XConnection display_;
    std::unique_ptr<FakeInput> input_;
    std::unique_ptr<ClipboardProbe> clipboard_;
    std::string failure_;
    pid_t pid_ = -1;
    Window main_ = None;
};
