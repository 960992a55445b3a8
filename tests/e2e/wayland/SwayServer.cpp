/*
 * Runs sway headless as the nobody user, with XWayland, and keeps track of everything it starts.
 * The constructor writes a sway config whose exec line, once XWayland is up, lets root's X clients
 * in and writes the Wayland socket name and the X display name into files in a temporary folder.
 * It waits for the display file or for sway's end, then reads both names. Programs are spawned
 * with XWayland's display and kept in programs_. The destructor ends those programs first, then
 * sway, then any lingering XWayland, and finally removes the folder.
 */
#include "tests/e2e/wayland/SwayServer.h"
#include "tests/e2e/support/TextFile.h"

#include "tests/e2e/support/ChildProcess.h"
#include "tests/e2e/support/WaitUntil.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// nobody: sway will not run as root.
constexpr uid_t kSwayUser = 65534;

// The pids of XWayland servers serving `displayName` that run as kSwayUser.
std::vector<pid_t> XWaylandPids(const std::string& displayName) {
    std::vector<pid_t> pids;
    std::error_code error;
    // Only numeric entries are processes; a /proc that cannot be read leaves error set and yields
    // no pids.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) {
            continue;
        }
        std::string cmdline = ReadTextFile(entry.path() / "cmdline");
        // NUL-separated arguments become spaces, so "Xwayland\0:1\0-rootless" reads "Xwayland :1
        // -rootless" and can be matched as a prefix.
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        const std::string status = ReadTextFile(entry.path() / "status");
        // The space after the display name keeps ":1" from matching ":10"; the Uid line's first
        // field is the real uid.
        if (cmdline.rfind("Xwayland " + displayName + " ", 0) == 0 &&
            status.find("\nUid:\t" + std::to_string(kSwayUser) + "\t") != std::string::npos) {
            pids.push_back(static_cast<pid_t>(std::stoi(name)));
        }
    }
    return pids;
}

} // namespace

SwayServer::SwayServer(int timeoutMs) {
    char pattern[] = "/tmp/tincturo-sway-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        Fail("cannot make a temporary folder");
        return;
    }
    dir_ = pattern;
    logPath_ = dir_ + "/log";
    const std::string runtime = dir_ + "/run";
    const std::string displayFile = dir_ + "/display";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    // Root's clients are let in as soon as XWayland is up; the display file says so.
    std::ofstream(dir_ + "/config")
        << "xwayland enable\n"
           "output HEADLESS-1 resolution 1280x1024\n"
           "exec sh -c 'xhost +si:localuser:root && echo \"$WAYLAND_DISPLAY\" > "
        << dir_ << "/wayland && echo \"$DISPLAY\" > " << displayFile << ".new && mv " << displayFile
        << ".new " << displayFile << "'\n";
    // The folder goes to nobody only after the config is written, so sway can create its socket
    // and files there.
    if (chown(dir_.c_str(), kSwayUser, kSwayUser) != 0 ||
        chown(runtime.c_str(), kSwayUser, kSwayUser) != 0) {
        Fail("cannot hand the temporary folder to nobody");
        return;
    }
    // The bare names remove these variables from sway's environment; --pdeathsig makes sway get
    // SIGTERM if this process dies.
    swayPid_ =
        SpawnChild({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                    "--pdeathsig=TERM", "sway", "-c", dir_ + "/config"},
                   {"WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman",
                    "XDG_RUNTIME_DIR=" + runtime, "HOME=" + dir_, "XDG_CONFIG_HOME=" + dir_,
                    "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "SWAYSOCK"},
                   logPath_);
    if (swayPid_ <= 0) {
        swayPid_ = -1;
        Fail("sway cannot be started");
        return;
    }
    bool ended = false;
    WaitUntil(
        [&] {
            // Polled each round so a sway that dies early ends the wait instead of running it to
            // the timeout.
            ended = ChildReaped(swayPid_);
            return ended || std::filesystem::exists(displayFile);
        },
        timeoutMs);
    if (ended) {
        swayPid_ = -1; // reaped already: no longer ours to end
        Fail("sway ended at start");
        return;
    }
    std::string display = ReadTextFile(displayFile);
    // Drops the trailing newline, ":1\n" becoming ":1"; when nothing else is there,
    // find_last_not_of gives npos, npos + 1 wraps to 0, and all of it is erased.
    display.erase(display.find_last_not_of(" \n") + 1);
    // Also reached when the wait timed out before the display file appeared.
    if (display.empty()) {
        Fail("XWayland did not come up under sway");
        return;
    }
    displayName_ = display;
    std::string wayland = ReadTextFile(dir_ + "/wayland");
    wayland.erase(wayland.find_last_not_of(" \n") + 1);
    waylandClientEnvironment_ = {"XDG_RUNTIME_DIR=" + runtime, "WAYLAND_DISPLAY=" + wayland};
}

SwayServer::~SwayServer() {
    for (pid_t pid : programs_) {
        EndChild(pid);
    }
    if (swayPid_ > 0) {
        EndChild(swayPid_);
        // Comes after sway is ended, since XWayland ends only once its compositor is gone.
        EndXWayland();
    }
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

// sway starts XWayland detached; it ends once its compositor is gone. Wait for that, and end
// one that lingers: it is the one this server started.
void SwayServer::EndXWayland() {
    if (displayName_.empty()) {
        return;
    }
    // The lookup is repeated until no match is left or 5000 ms pass.
    if (WaitUntil([&] { return XWaylandPids(displayName_).empty(); }, 5000)) {
        return;
    }
    for (pid_t pid : XWaylandPids(displayName_)) {
        kill(pid, SIGKILL);
    }
}

std::vector<std::string>
SwayServer::ProgramEnvironment(const std::vector<std::string>& envChanges) const {
    // XWayland's display and no Wayland socket, unless the caller says otherwise.
    std::vector<std::string> changes = envChanges;
    const auto mentions = [&](const std::string& name) {
        return std::any_of(envChanges.begin(), envChanges.end(), [&](const std::string& c) {
            // Matches "DISPLAY" and "DISPLAY=:2" but not "DISPLAYS=x".
            return c == name || c.rfind(name + "=", 0) == 0;
        });
    };
    if (!mentions("DISPLAY")) {
        changes.push_back("DISPLAY=" + displayName_);
    }
    if (!mentions("WAYLAND_DISPLAY")) {
        // A bare name removes WAYLAND_DISPLAY, so the program sees only XWayland.
        changes.push_back("WAYLAND_DISPLAY");
    }
    return changes;
}

pid_t SwayServer::Adopt(pid_t pid) {
    // Failed spawns (-1) are not recorded, so the destructor never ends them.
    if (pid > 0) {
        programs_.push_back(pid);
    }
    return pid;
}

pid_t SwayServer::StartProgram(const std::vector<std::string>& argv,
                               const std::vector<std::string>& envChanges) {
    return Adopt(SpawnChild(argv, ProgramEnvironment(envChanges), logPath_));
}

pid_t SwayServer::StartProgramWithOutputs(const std::vector<std::string>& argv,
                                          const std::vector<std::string>& envChanges,
                                          const std::string& stdoutPath,
                                          const std::string& stderrPath) {
    return Adopt(
        SpawnChildWithOutputs(argv, ProgramEnvironment(envChanges), stdoutPath, stderrPath));
}

std::optional<int> SwayServer::WaitForProgramExit(pid_t pid, int timeoutMs) {
    if (std::find(programs_.begin(), programs_.end(), pid) == programs_.end()) {
        // A pid this server did not start gives -1.
        return -1;
    }
    const std::optional<int> status = WaitForChildExit(pid, timeoutMs);
    if (status) {
        // Forgotten only once it has ended; one still running stays in programs_ for the
        // destructor to end.
        programs_.erase(std::find(programs_.begin(), programs_.end(), pid));
    }
    return status;
}

std::string SwayServer::Log() const {
    return ReadTextFile(logPath_);
}

void SwayServer::Fail(const std::string& why) {
    // Only the first failure is kept, with at most the last 3000 characters of the log.
    if (failure_.empty()) {
        const std::string log = Log();
        failure_ =
            why + "; the log ends:\n" + log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    }
}
