#pragma once

// gtest first: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>

#include "tests/e2e/app/WindowLayout.h"
#include "tests/e2e/portal/PrivatePortalBus.h"
#include "tests/e2e/support/ClipboardProbe.h"
#include "tests/e2e/support/FakeInput.h"
#include "tests/e2e/support/XConnection.h"
#include "tests/e2e/wayland/SwayServer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr int kWaylandStartMs = 30000;
inline constexpr int kWaylandReactMs = 10000;

// The program on a Wayland desktop: sway with XWayland, a private session bus and, when asked
// for, the desktop portal with the test back-end in the given mode ({"pick", "0.2", ...}).
// The root cannot be read here, so pixels are read from the program's own window.
class WaylandSession {
  public:
    // portalMode empty: the bus has no portal at all.
    explicit WaylandSession(const std::vector<std::string>& portalMode);
    ~WaylandSession();

    ::testing::AssertionResult Ready() const;
    // Starts the program and waits until its main window is shown and painted.
    ::testing::AssertionResult Start(const std::vector<std::string>& arguments = {});

    Display* X() const { return display_.get(); }
    FakeInput& Input() { return *input_; }
    Window MainWindow() const { return main_; }
    PrivatePortalBus& Bus() { return *bus_; }
    SwayServer& Server() { return *server_; }

    // 0xRRGGBB of a client pixel of `window` (the main window when None), read from the window.
    std::optional<std::uint32_t> PixelAt(ClientPoint point, Window window = None) const;
    ::testing::AssertionResult WaitForPixel(ClientPoint point, std::uint32_t expected,
                                            int timeoutMs = kWaylandReactMs);
    void MoveTo(ClientPoint point);
    void Click(ClientPoint point, unsigned int button = 1);
    // Clicks into an edit, selects all and copies; the text that reached the clipboard.
    std::optional<std::string> CopyEdit(const ClientRect& edit);
    // A top-level window of the program titled `title` that is on the screen, else None.
    Window FindShownWindow(const std::string& title) const;

    // The program's exit status once it ends (nothing while it runs after timeoutMs).
    std::optional<int> WaitForExit(int timeoutMs = kWaylandReactMs);

    std::string Log() const;

  private:
    std::unique_ptr<SwayServer> server_;
    std::unique_ptr<PrivatePortalBus> bus_;
    XConnection display_;
    std::unique_ptr<FakeInput> input_;
    std::unique_ptr<ClipboardProbe> clipboard_;
    std::string failure_;
    pid_t pid_ = -1;
    Window main_ = None;
};
