#include "bench/support/Launch.h"

#include "bench/support/Clock.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// What the child sends through the exec pipe: its timestamp, then (only if exec fails) errno.
struct ChildReport {
    double execMs;
    int error;
};

bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = write(fd, bytes, size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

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
    // Built before fork: after it the child makes only async-signal-safe calls.
    std::vector<std::string> envStrings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "DISPLAY=", 8) != 0) {
            envStrings.emplace_back(*entry);
        }
    }
    envStrings.push_back("DISPLAY=" + display);
    std::vector<char*> envp;
    for (std::string& e : envStrings) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& a : args) {
        argp.push_back(a.data());
    }
    argp.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        launched.failure = std::string("pipe: ") + std::strerror(errno);
        return launched;
    }
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) {
            _exit(127);
        }
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
        }
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        ChildReport child{0, 0};
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        child.execMs =
            static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
        WriteAll(report[1], &child.execMs, sizeof child.execMs);
        execvpe(argp[0], argp.data(), envp.data());
        child.error = errno;
        WriteAll(report[1], &child.error, sizeof child.error);
        _exit(127);
    }
    close(report[1]);
    if (log >= 0) {
        close(log);
    }
    if (devNull >= 0) {
        close(devNull);
    }
    if (pid < 0) {
        close(report[0]);
        launched.failure = std::string("fork: ") + std::strerror(errno);
        return launched;
    }
    ChildReport child{0, 0};
    const bool stamped =
        ReadAll(report[0], &child.execMs, sizeof child.execMs) == sizeof child.execMs;
    // The pipe closes on a successful exec; an error number arrives only when it failed.
    const bool execFailed =
        ReadAll(report[0], &child.error, sizeof child.error) == sizeof child.error;
    close(report[0]);
    if (!stamped || execFailed) {
        EndProgram(pid, 0);
        launched.failure = "cannot run " + argv[0] + ": " +
                           (execFailed ? std::strerror(child.error) : "the child died before exec");
        return launched;
    }
    launched.pid = pid;
    launched.execMs = child.execMs;
    return launched;
}

bool HasEnded(pid_t pid) {
    pid_t result;
    do {
        result = waitpid(pid, nullptr, WNOHANG);
    } while (result < 0 && errno == EINTR);
    return result == pid || (result < 0 && errno == ECHILD);
}

void EndProgram(pid_t pid, int graceMs) {
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGTERM);
    const double deadline = MonotonicMs() + graceMs;
    while (MonotonicMs() < deadline) {
        if (HasEnded(pid)) {
            return;
        }
        SleepMs(2);
    }
    if (HasEnded(pid)) {
        return;
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}
