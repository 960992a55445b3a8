/*
 * Runs a private Xvfb server, an optional openbox window manager and test programs, all as
 * children whose output goes to one log file in a temporary folder. The constructor tries display
 * numbers 90 to 140 in turn until Launch brings one up. Launch learns readiness from -displayfd
 * and then confirms that the server accepts connections. Children get DISPLAY set to this server,
 * except the server itself, which gets it unset. The destructor ends the programs, then the window
 * manager, then the server, and removes the folder. Failures are stored as text in failure_, not
 * thrown.
 */
#include "tests/e2e/support/XvfbServer.h"
#include "tests/e2e/support/TextFile.h"

#include "tests/e2e/support/ChildProcess.h"
#include "tests/e2e/support/WaitUntil.h"
#include "tests/e2e/support/WindowQueries.h"
#include "tests/e2e/support/XConnection.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The range of display numbers tried; both ends are included.
constexpr int kFirstDisplay = 90;
constexpr int kLastDisplay = 140;
// How long StopWindowManager waits for the server to drop the ended window manager's hints.
constexpr int kEndGraceMs = 5000;

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Never negative, so it can go straight to poll, where a negative timeout would mean waiting
    // forever.
    return static_cast<int>(std::max<long long>(left, 0));
}

bool PathExists(const std::string& path) {
    struct stat info {};
    // lstat finds the path itself, so even a dangling symbolic link counts as present.
    return lstat(path.c_str(), &info) == 0;
}

bool DisplayTaken(int number) {
    const std::string n = std::to_string(number);
    // A socket or a lock file for a number means another server holds it, or once did and left it
    // behind; either way the number is skipped.
    return PathExists("/tmp/.X11-unix/X" + n) || PathExists("/tmp/.X" + n + "-lock");
}

std::string LastLines(const std::string& text, std::size_t maxChars) {
    // Keeps the last maxChars characters and adds "..." when it cuts. For example, 2500 characters
    // with maxChars 2000 give "..." and the last 2000.
    return text.size() <= maxChars ? text : "..." + text.substr(text.size() - maxChars);
}

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The window manager's check window exists and names itself, and it has published its hints.
bool WindowManagerUp(Display* display) {
    const Window root = DefaultRootWindow(display);
    // The root's property names the check window; an empty result means no window manager has
    // announced itself.
    const auto check = LongProperty(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.empty()) {
        return false;
    }
    // A check window left behind by an ended window manager is gone: BadWindow, ignored.
    const XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    const auto own = LongProperty(display, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    XSetErrorHandler(previous);
    // The check window must name itself, which a stale id taken by some other window would not.
    // _NET_SUPPORTED must also be set.
    return !own.empty() && own[0] == check[0] &&
           !LongProperty(display, root, "_NET_SUPPORTED", XA_ATOM).empty();
}

// Openbox publishes its hints before it handles requests, and a window mapped in between is
// never framed: it is ready only once it frames a new window. A 1x1 probe, gone afterwards.
bool FramesNewWindows(Display* display, int timeoutMs) {
    const Window root = DefaultRootWindow(display);
    // A 1x1 window at the origin, destroyed before the function returns whatever the outcome.
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XMapWindow(display, probe);
    XSync(display, False);
    const bool framed = WaitUntil(
        [&] {
            Window treeRoot = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, probe, &treeRoot, &parent, &children, &count)) {
                return false;
            }
            if (children != nullptr) {
                XFree(children);
            }
            // Framed means reparented, so the parent is no longer the root. A failed query counts
            // as not framed yet.
            return parent != root;
        },
        timeoutMs);
    XDestroyWindow(display, probe);
    XSync(display, False);
    return framed;
}

} // namespace

XvfbServer::XvfbServer(std::vector<XvfbScreen> screens, int timeoutMs) {
    // mkdtemp replaces the XXXXXX in place, so afterwards the array holds the folder's name.
    char dirTemplate[] = "/tmp/tincturo-e2e-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr) {
        Fail(std::string("cannot make a temporary folder: ") + std::strerror(errno));
        return;
    }
    tempDir_ = dirTemplate;
    logPath_ = tempDir_ + "/log";
    // Checked after the folder is made, so the destructor removes the folder in this case too.
    if (screens.empty()) {
        Fail("no screens asked for");
        return;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (int number = kFirstDisplay; number <= kLastDisplay; ++number) {
        if (DisplayTaken(number)) {
            continue;
        }
        // All attempts share one deadline, and each Launch gets only what is left of it.
        if (MsLeft(deadline) == 0) {
            Fail("no display started within " + std::to_string(timeoutMs) + " ms");
            return;
        }
        // The log is shared by all attempts, so only what this attempt appended is searched below.
        const std::size_t logBefore = Log().size();
        if (Launch(screens, number, MsLeft(deadline))) {
            // Messages from earlier attempts that lost their number are cleared once one attempt
            // succeeds.
            failure_.clear();
            return;
        }
        // Another server may have taken the number between the look and the start: go on.
        // Any other failure (an unsupported depth, say) would repeat on every number.
        const std::string said = Log().substr(logBefore);
        const bool numberTaken = DisplayTaken(number) ||
                                 said.find("already active") != std::string::npos ||
                                 said.find("listening sockets") != std::string::npos;
        // The number was not taken: the failure Launch recorded stands, and the search stops.
        if (!numberTaken) {
            return;
        }
    }
    Fail("no free display from :" + std::to_string(kFirstDisplay) +
         " to :" + std::to_string(kLastDisplay));
}

XvfbServer::~XvfbServer() {
    for (const pid_t pid : programs_) {
        // Programs go first, then the window manager, and the server last.
        EndChild(pid);
    }
    EndChild(windowManagerPid_);
    EndChild(serverPid_);
    if (!tempDir_.empty()) {
        std::error_code ignored;
        // Errors are ignored, since a destructor has no way to report them.
        std::filesystem::remove_all(tempDir_, ignored);
    }
}

bool XvfbServer::Launch(const std::vector<XvfbScreen>& screens, int number, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // -displayfd: Xvfb writes its number there once it accepts connections, so readiness is
    // known without guessing, and it is this server that answers, not a stranger's.
    int ready[2];
    // O_CLOEXEC keeps both ends out of other children; the write end is handed to Spawn as keepFd.
    if (pipe2(ready, O_CLOEXEC) != 0) {
        Fail(std::string("pipe: ") + std::strerror(errno));
        return false;
    }
    // For example, screens 1024x768x24 and 800x600x16 add "-screen 0 1024x768x24 -screen 1
    // 800x600x16".
    std::vector<std::string> argv = {"Xvfb", ":" + std::to_string(number)};
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const XvfbScreen& s = screens[i];
        argv.insert(argv.end(), {"-screen", std::to_string(i),
                                 std::to_string(s.width) + "x" + std::to_string(s.height) + "x" +
                                     std::to_string(s.depth)});
    }
    // -noreset keeps the server running when its last client disconnects; -nolisten tcp leaves
    // only local sockets.
    argv.insert(argv.end(),
                {"-noreset", "-nolisten", "tcp", "-displayfd", std::to_string(ready[1])});
    // displayName_ is still empty at this point, so Spawn unsets DISPLAY for the server.
    const pid_t pid = Spawn(argv, {}, ready[1]);
    // The parent closes its copy of the write end, so the read end reports end of file once Xvfb
    // closes its copy.
    close(ready[1]);
    if (pid < 0) {
        close(ready[0]);
        Fail(std::string("cannot start Xvfb: ") + std::strerror(errno));
        return false;
    }
    std::string answer;
    bool closedUnanswered = false;
    for (;;) {
        pollfd wait{ready[0], POLLIN, 0};
        // The remaining time is recomputed on each turn, so an interrupted poll does not extend
        // the wait.
        const int polled = poll(&wait, 1, MsLeft(deadline));
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled <= 0) {
            break; // time is up
        }
        char chunk[32];
        const ssize_t got = read(ready[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            closedUnanswered = true; // Xvfb ended without answering
            break;
        }
        answer.append(chunk, static_cast<std::size_t>(got));
        // Xvfb ends its answer with a newline; partial reads are collected until it arrives.
        if (answer.find('\n') != std::string::npos) {
            break;
        }
    }
    close(ready[0]);
    // atoi reads the leading digits. A number other than the one asked for counts as no answer.
    if (answer.empty() || std::atoi(answer.c_str()) != number) {
        // Ending, it closes the pipe a moment before its exit can be reaped.
        EndChild(pid);
        Fail(std::string("Xvfb :") + std::to_string(number) +
             (closedUnanswered ? " ended at start" : " did not answer in time") + "; its log:\n" +
             LastLines(Log(), 2000));
        return false;
    }
    serverPid_ = pid;
    displayNumber_ = number;
    displayName_ = ":" + std::to_string(number);
    // Each try opens a connection and closes it at once; it only proves that the server accepts
    // connections.
    if (!WaitUntil([this] { return OpenXConnection(displayName_) != nullptr; }, MsLeft(deadline))) {
        EndChild(serverPid_);
        // Reset so the destructor does not end the server a second time.
        serverPid_ = -1;
        Fail("Xvfb " + displayName_ + " answered but refuses connections");
        return false;
    }
    return true;
}

pid_t XvfbServer::Spawn(const std::vector<std::string>& argv,
                        const std::vector<std::string>& extraEnv, int keepFd) {
    // Children see this server only (and the server itself no display at all).
    std::vector<std::string> changes = {displayName_.empty() ? "DISPLAY"
                                                             : "DISPLAY=" + displayName_};
    changes.insert(changes.end(), extraEnv.begin(), extraEnv.end());
    // Every child writes its output into the one log file.
    return SpawnChild(argv, changes, logPath_, keepFd);
}

void XvfbServer::Fail(const std::string& why) {
    failure_ = why;
}

bool XvfbServer::StartWindowManager(int timeoutMs) {
    if (!IsRunning()) {
        return false;
    }
    if (HasWindowManager()) {
        return true;
    }
    // An empty configuration folder: the user's openbox settings must not change the tests.
    // (The cache folder stays: a fresh one would make fontconfig scan every font first.)
    const std::string config = tempDir_ + "/config";
    std::filesystem::create_directories(config);
    // --sm-disable keeps openbox from connecting to a session manager.
    const pid_t pid = Spawn({"openbox", "--sm-disable"}, {"XDG_CONFIG_HOME=" + config}, -1);
    if (pid < 0) {
        Fail(std::string("cannot start openbox: ") + std::strerror(errno));
        return false;
    }
    const XConnection display = OpenXConnection(displayName_);
    bool ended = false;
    const bool up =
        display != nullptr && WaitUntil(
                                  [&] {
                                      // Checked on every turn, so an openbox that exits ends the
                                      // wait early instead of at the timeout.
                                      ended = ChildReaped(pid);
                                      // Each turn can spend up to 500 ms in FramesNewWindows, on
                                      // top of the polling interval.
                                      return ended || (WindowManagerUp(display.get()) &&
                                                       FramesNewWindows(display.get(), 500));
                                  },
                                  timeoutMs);
    // WaitUntil also returns true when openbox has ended, so both flags must be checked. An ended
    // child has already been reaped, so it needs no EndChild.
    if (!up || ended) {
        if (!ended) {
            EndChild(pid);
        }
        Fail(std::string("openbox ") + (ended ? "ended at start" : "did not come up in time") +
             "; the log:\n" + LastLines(Log(), 2000));
        return false;
    }
    windowManagerPid_ = pid;
    return true;
}

void XvfbServer::StopWindowManager() {
    if (!HasWindowManager()) {
        return;
    }
    EndChild(windowManagerPid_);
    // -1 marks that there is no window manager, both for later calls and for the destructor.
    windowManagerPid_ = -1;
    // The server notices the ended connection on its own time; wait until it has.
    const XConnection display = OpenXConnection(displayName_);
    if (display != nullptr) {
        // Gives up quietly after kEndGraceMs; the result is not checked.
        WaitUntil([&] { return !WindowManagerUp(display.get()); }, kEndGraceMs);
    }
}

int XvfbServer::RunProgram(const std::vector<std::string>& argv, int timeoutMs) {
    const pid_t pid = Spawn(argv, {}, -1);
    if (pid < 0) {
        return -1;
    }
    int status = 0;
    // ChildReaped fills status once the child has been reaped.
    if (!WaitUntil([&] { return ChildReaped(pid, &status); }, timeoutMs)) {
        EndChild(pid);
        return -1;
    }
    // Gives -1 for a failed start, for a timeout (the child is then ended), or for death by a
    // signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t XvfbServer::StartProgram(const std::vector<std::string>& argv,
                               const std::vector<std::string>& envChanges) {
    const pid_t pid = Spawn(argv, envChanges, -1);
    // Only children that actually started are tracked for the destructor to end.
    if (pid > 0) {
        programs_.push_back(pid);
    }
    return pid;
}

void XvfbServer::StopProgram(pid_t pid) {
    const auto found = std::find(programs_.begin(), programs_.end(), pid);
    if (found == programs_.end()) {
        return;
    }
    // Removed from the list before it is ended, so the destructor does not end it again.
    programs_.erase(found);
    EndChild(pid);
}

std::optional<int> XvfbServer::WaitForProgramExit(pid_t pid, int timeoutMs) {
    const auto found = std::find(programs_.begin(), programs_.end(), pid);
    if (found == programs_.end()) {
        return -1;
    }
    const std::optional<int> status = WaitForChildExit(pid, timeoutMs);
    // Removed from the list only when it exited in time; otherwise the destructor still ends it.
    if (status) {
        programs_.erase(std::find(programs_.begin(), programs_.end(), pid));
    }
    return status;
}

void XvfbServer::ExportDisplay() const {
    // Overwrites DISPLAY in this process's environment, for code that opens the default display.
    setenv("DISPLAY", displayName_.c_str(), 1);
}

std::string XvfbServer::Log() const {
    // The file is read fresh on each call, so the text includes whatever the children have written
    // so far.
    return logPath_.empty() ? std::string() : ReadTextFile(logPath_);
}
