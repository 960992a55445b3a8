#include "wayland/WaylandClipboard.h"

#include "services/BackgroundProcess.h"
#include "wayland/DataControlKeeper.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// The exit status of `pid` once it has ended within `waitMs`; nothing if it still runs.
std::optional<int> WaitForExit(pid_t pid, int waitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if ((ended < 0 && errno != EINTR) || Clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

enum class DataControlOutcome { Kept, Absent, Failed };

// The keeper through data control: a forked copy of the program, detached at once, which touches
// nothing of the program's and ends with _exit.
DataControlOutcome KeepInBackground(const std::string& text, int waitMs) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return DataControlOutcome::Failed;
    }
    // Nothing buffered may be written twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        DetachIntoBackground(report[1], -1, "tincturo clipboard keeper", "tincturo-keeper");
        KeepThroughDataControl(text, kBackgroundReportFd);
        _exit(0);
    }
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return DataControlOutcome::Failed;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    pollfd ready{report[0], POLLIN, 0};
    int left = waitMs;
    while (poll(&ready, 1, left) < 0 && errno == EINTR) {
        left = static_cast<int>(std::max<long>(
            0, std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count()));
    }
    char said = 0;
    const bool answered =
        (ready.revents & (POLLIN | POLLHUP)) != 0 && read(report[0], &said, 1) == 1;
    close(report[0]);
    if (answered && said == 'k') {
        return DataControlOutcome::Kept; // it is on its own now: no child of ours to wait for
    }
    // Refused, gone, or too slow: it has nothing to keep.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return answered && said == 'n' ? DataControlOutcome::Absent : DataControlOutcome::Failed;
}

} // namespace

bool OnWaylandDesktop() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name != nullptr && *name != '\0';
}

std::optional<std::string> CopyToWaylandClipboard(const std::string& text, int waitMs) {
    const DataControlOutcome direct = KeepInBackground(text, waitMs);
    if (direct == DataControlOutcome::Kept) {
        return std::nullopt;
    }
    std::optional<std::string> failure = CopyThroughWlCopy(text, waitMs);
    if (failure && direct == DataControlOutcome::Failed) {
        *failure = "the compositor did not take the text through its data control, and " + *failure;
    }
    return failure;
}

std::optional<std::string> CopyThroughWlCopy(const std::string& text, int waitMs) {
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0) {
        return SystemError("cannot start wl-copy");
    }
    // wl-copy stays in the background to serve the text: it must hold none of our streams (a
    // script reading our output would wait for it), no folder, and no place in our process
    // group (Ctrl+C in the terminal is not meant for it).
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&files, "/");
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGPIPE}) {
        sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char program[] = "wl-copy";
    char* argv[] = {program, nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, program, &files, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    close(input[0]);
    if (spawned != 0) {
        close(input[1]);
        errno = spawned;
        return spawned == ENOENT ? std::string("wl-copy (wl-clipboard) is not installed")
                                 : SystemError("cannot start wl-copy");
    }
    // A wl-copy that ends early closes the pipe: no signal for us, only a failed write.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const bool written = WriteAll(input[1], text);
    close(input[1]);
    std::signal(SIGPIPE, previous);
    // wl-copy leaves its server in the background and ends once the clipboard is set.
    const std::optional<int> status = WaitForExit(pid, waitMs);
    if (!status) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return std::string("wl-copy did not set the clipboard in time");
    }
    if (!written || *status != 0) {
        return "wl-copy could not set the clipboard (status " + std::to_string(*status) + ")";
    }
    return std::nullopt;
}
