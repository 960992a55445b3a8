#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A session bus of the test's own (dbus-daemon with no activatable services, so nothing starts
// that the test did not start), and on request the desktop's portal front-end with our test
// back-end behind it. Everything it started ends when it is destroyed.
class PrivatePortalBus {
  public:
    PrivatePortalBus();
    ~PrivatePortalBus();
    PrivatePortalBus(const PrivatePortalBus&) = delete;
    PrivatePortalBus& operator=(const PrivatePortalBus&) = delete;

    bool IsRunning() const { return busPid_ > 0; }
    // Why something did not start, with the end of the log; empty else.
    const std::string& Failure() const { return failure_; }
    // For DBUS_SESSION_BUS_ADDRESS.
    const std::string& Address() const { return address_; }
    // "DBUS_SESSION_BUS_ADDRESS=...", for a child's environment.
    std::string AddressVariable() const { return "DBUS_SESSION_BUS_ADDRESS=" + address_; }

    // Starts the test back-end with these arguments after its name ("pick 0.2 0.4 0.6",
    // "cancel", "end", "silent") and then the front-end, and waits until the portal is on the
    // bus. "nopicker": a back-end that offers no colour pick, so the portal has none;
    // "noaccess": one that picks but has no Access interface, without which the front-end
    // offers no colour pick either.
    bool StartPortal(const std::vector<std::string>& backendMode, int timeoutMs = 20000);
    // The same, but the front-end is left for the bus to start at the first call to the portal,
    // startDelayMs after the bus was asked (a slow desktop), so the bus answers that call late.
    bool MakePortalActivatable(const std::vector<std::string>& backendMode, int startDelayMs = 0);
    // The pid of the portal's owner on the bus, 0 when none.
    pid_t PortalPid();
    // Ends the front-end, as a crash would (SIGKILL).
    void KillFrontEnd();

    // The parent-window handles the back-end was asked to pick for, in order.
    std::vector<std::string> PickParents() const;
    // The request handles of those picks (object paths), in order.
    std::vector<std::string> PickHandles() const;
    // Everything the bus, the front-end and the back-end wrote.
    std::string Log() const;

  private:
    bool StartPortalAs(const std::vector<std::string>& backendMode, bool activatable,
                       int startDelayMs, int timeoutMs);
    std::vector<std::string> BackendLines(const std::string& prefix) const;
    bool WaitForName(const std::string& name, pid_t& owner, int timeoutMs);
    void Fail(const std::string& why);

    std::string dir_;
    std::string address_;
    std::string logPath_;
    std::string backendOutputPath_;
    pid_t busPid_ = -1;
    pid_t backendPid_ = -1;
    pid_t frontEndPid_ = -1;
    pid_t activatedFrontEndPid_ = -1;
    std::string failure_;
};
