#include "wayland/WaylandClipboard.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

} // namespace

bool OnWaylandDesktop() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name != nullptr && *name != '\0';
}

std::optional<std::string> CopyToWaylandClipboard(const std::string& text, int waitMs) {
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
