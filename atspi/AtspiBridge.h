#pragma once

#include "atspi/AtspiConnection.h"
#include "atspi/LauncherSocket.h"
#include "atspi/StatusWatch.h"

#include <memory>
#include <optional>
#include <string>

class TApplication;

// Puts the program's windows on the accessibility bus when a screen reader wants them, and
// costs nothing otherwise. At each activation of the main window while not connected:
//   1. AT_SPI_BUS_ADDRESS set: straight to step 4. Else one stat of the launcher's socket; none
//      there: stop, with nothing loaded, opened or asked.
//   2. After the frame, from the event loop: libsystemd loaded, the session bus opened, the
//      launcher's status read and watched (StatusWatch).
//   3. Once it says a reader wants applications: its bus address.
//   4. A private connection to that bus, the objects exported, Embed sent (AtspiConnection).
// A connection that fails or hangs is dropped; the next activation, or the status turning on
// again (a screen reader started anew), connects again.
class AtspiBridge {
  public:
    explicit AtspiBridge(TApplication& application,
                         EnvironmentLookup environment = ProcessEnvironment);
    ~AtspiBridge();
    AtspiBridge(const AtspiBridge&) = delete;
    AtspiBridge& operator=(const AtspiBridge&) = delete;

    void MainWindowActivated();

  private:
    void WatchStatus();
    void Connect(const std::string& address);
    // Drops the connection from the event loop, never from inside one of its callbacks.
    void DropConnection();
    void DropStatus();
    void After(std::optional<int>& timer, std::function<void()> action);

    TApplication& application_;
    EnvironmentLookup environment_;
    std::unique_ptr<StatusWatch> status_;
    std::unique_ptr<AtspiConnection> connection_;
    std::optional<int> statusTimer_;
    std::optional<int> dropTimer_;
    bool statusDead_ = false;
};
