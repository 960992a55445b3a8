#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A headless Wayland compositor (sway, software rendering, no input devices) with XWayland, for
// end-to-end tests of the program as it runs on a Wayland desktop. sway refuses to run as root,
// so it runs as nobody and lets root's X clients in. It picks a free display itself. Everything
// it started (sway, its XWayland, the programs started through it) ends when it is destroyed.
class SwayServer {
  public:
    explicit SwayServer(int timeoutMs = 30000);
    ~SwayServer();
    SwayServer(const SwayServer&) = delete;
    SwayServer& operator=(const SwayServer&) = delete;

    bool IsRunning() const { return swayPid_ > 0 && !displayName_.empty(); }
    // Why it did not start, with the end of its log; empty else.
    const std::string& Failure() const { return failure_; }
    // XWayland's display, ":1".
    const std::string& DisplayName() const { return displayName_; }

    // What a Wayland client of this compositor needs in its environment (the runtime folder
    // and the socket's name), as SpawnChild takes environment changes.
    const std::vector<std::string>& WaylandClientEnvironment() const {
        return waylandClientEnvironment_;
    }

    // Starts a program with DISPLAY set to XWayland and no WAYLAND_DISPLAY, unless envChanges
    // name either, its output going to the log: its pid or -1.
    pid_t StartProgram(const std::vector<std::string>& argv,
                       const std::vector<std::string>& envChanges);
    // The same, with its standard output and error kept apart in these files: for a program
    // whose output is its result.
    pid_t StartProgramWithOutputs(const std::vector<std::string>& argv,
                                  const std::vector<std::string>& envChanges,
                                  const std::string& stdoutPath, const std::string& stderrPath);
    // Its exit status once it has ended (128 + signal), nothing while it runs.
    std::optional<int> WaitForProgramExit(pid_t pid, int timeoutMs);

    std::string Log() const;

  private:
    void Fail(const std::string& why);
    void EndXWayland();
    std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& envChanges) const;
    pid_t Adopt(pid_t pid);

    std::string dir_;
    std::string logPath_;
    std::string displayName_;
    std::vector<std::string> waylandClientEnvironment_;
    pid_t swayPid_ = -1;
    std::vector<pid_t> programs_;
    std::string failure_;
};
