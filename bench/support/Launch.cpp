/*
 * Starts programs through a close-on-exec pipe on which the child reports its monotonic stamp
 * taken before exec, and an error number only if the exec fails. Ends programs with SIGTERM, a
 * grace period, then SIGKILL, and reaps them.
 */
#include "bench/support/Launch.h"

#include "bench/support/Clock.h"
#include "tests/e2e/support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Returns fewer than size bytes on end of file or error, and retries reads that a signal
// interrupted.
std::size_t ReadAll(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, bytes + got, size - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

} // namespace

LaunchedProgram LaunchProgram(const std::vector<std::string>& argv, const std::string& display,
                              const std::string& logPath) {
    LaunchedProgram launched;
    if (argv.empty()) {
        launched.failure = "no program given";
        return launched;
    }
    int report[2];
    // With O_CLOEXEC a successful exec closes the child's write end, which the parent sees as end
    // of file.
    if (pipe2(report, O_CLOEXEC) != 0) {
        launched.failure = std::string("pipe: ") + std::strerror(errno);
        return launched;
    }
    const pid_t pid = SpawnChild(argv, {"DISPLAY=" + display}, logPath, -1, report[1]);
    // The parent's copy of the write end must close, or the reads below would never see end of
    // file.
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        launched.failure = std::string("fork: ") + std::strerror(errno);
        return launched;
    }
    double execMs = 0;
    int error = 0;
    const bool stamped = ReadAll(report[0], &execMs, sizeof execMs) == sizeof execMs;
    // The pipe closes on a successful exec; an error number arrives only when it failed.
    const bool execFailed = ReadAll(report[0], &error, sizeof error) == sizeof error;
    close(report[0]);
    if (!stamped || execFailed) {
        // No grace: SIGTERM, one check, then SIGKILL and a reap.
        EndProgram(pid, 0);
        launched.failure = "cannot run " + argv[0] + ": " +
                           (execFailed ? std::strerror(error) : "the child died before exec");
        return launched;
    }
    launched.pid = pid;
    launched.execMs = execMs;
    return launched;
}

void EndProgram(pid_t pid, int graceMs) {
    // -1 marks no process; kill with 0 or a negative pid would signal a whole process group.
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGTERM);
    const double deadline = MonotonicMs() + graceMs;
    while (MonotonicMs() < deadline) {
        if (ChildReaped(pid)) {
            return;
        }
        SleepMs(2);
    }
    // One last check, since the child may end while the final sleep runs.
    if (ChildReaped(pid)) {
        return;
    }
    kill(pid, SIGKILL);
    // Retried on EINTR so the killed child is always reaped.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}
