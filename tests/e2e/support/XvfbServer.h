#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// One screen of a private server.
struct XvfbScreen {
    int width = 640;
    int height = 480;
    int depth = 24;
};

// A private X server for end-to-end tests: Xvfb on the first free display from :90 to :140,
// optionally with openbox managing it. Everything it started ends when it is destroyed.
// Start one per test suite (SetUpTestSuite); under CTest each test case runs in its own
// process, so servers of parallel tests never share a display.
class XvfbServer {
  public:
    // Starts Xvfb with these screens (screen 0 first) and waits at most timeoutMs until it
    // accepts connections. Check IsRunning(): a server that cannot start (say, a depth this
    // Xvfb does not offer) leaves the reason in Failure().
    explicit XvfbServer(std::vector<XvfbScreen> screens = {XvfbScreen{}}, int timeoutMs = 20000);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool IsRunning() const { return serverPid_ > 0; }
    // Why the server or the window manager did not start, with the end of its log; empty else.
    const std::string& Failure() const { return failure_; }
    // ":93"; for XOpenDisplay, or DISPLAY of a program.
    const std::string& DisplayName() const { return displayName_; }
    int DisplayNumber() const { return displayNumber_; }

    // Starts openbox (--sm-disable, the user's own configuration kept out) and waits at most
    // timeoutMs until it manages the screen: its _NET_SUPPORTING_WM_CHECK window exists,
    // _NET_SUPPORTED is set and it has framed a probe window (so windows mapped from now on
    // are framed). False, with Failure() set, when it does not come up.
    bool StartWindowManager(int timeoutMs = 20000);
    // Ends openbox and waits for it; the windows it framed go back to the root.
    void StopWindowManager();
    bool HasWindowManager() const { return windowManagerPid_ > 0; }

    // Runs a program (looked up on PATH) with DISPLAY set to this server, its output going to
    // this server's log, and waits for it at most timeoutMs (then kills it). The exit status
    // (127 when it is not found, as in a shell), or -1 when it could not be started, ended by
    // a signal or did not end in time.
    int RunProgram(const std::vector<std::string>& argv, int timeoutMs = 20000);
    // Starts a program with DISPLAY set and returns at once: its pid, or -1. envChanges as in
    // SpawnChild ("NAME=value" sets, a bare "NAME" removes). It is ended (SIGTERM, then
    // SIGKILL) by StopProgram or when the server object is destroyed.
    pid_t StartProgram(const std::vector<std::string>& argv,
                       const std::vector<std::string>& envChanges = {});
    void StopProgram(pid_t pid);
    // Waits at most timeoutMs for a program started by StartProgram to end on its own: its exit
    // status (128 + signal when a signal ended it), or nothing while it still runs; -1 for a
    // pid this server did not start.
    std::optional<int> WaitForProgramExit(pid_t pid, int timeoutMs);

    // Sets DISPLAY in this process's environment, for code that opens "the" display itself.
    void ExportDisplay() const;

    // Everything the server and the programs started through it wrote.
    std::string Log() const;

  private:
    bool Launch(const std::vector<XvfbScreen>& screens, int number, int timeoutMs);
    pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                int keepFd);
    void Fail(const std::string& why);

    std::string tempDir_;
    std::string logPath_;
    std::string displayName_;
    int displayNumber_ = -1;
    pid_t serverPid_ = -1;
    pid_t windowManagerPid_ = -1;
    std::vector<pid_t> programs_;
    std::string failure_;
};
