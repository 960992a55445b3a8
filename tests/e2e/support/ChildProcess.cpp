/*
 * Starts and ends test programs with fork and execvpe, without a shell. Spawn builds the child's
 * arguments and environment as owned strings before fork, so the child does only async-signal-safe
 * work: it redirects its standard streams, clears its signal mask, optionally writes a time stamp,
 * then execs. ChildReaped is the non-blocking check that WaitForChildExit and EndChild poll
 * through WaitUntil. RunToEnd chains spawning, waiting, ending on timeout and reading the output
 * through a temporary folder.
 */
#include "tests/e2e/support/ChildProcess.h"

#include "tests/e2e/support/WaitUntil.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// The process's own environment, copied and edited for each child.
extern char** environ;

namespace {

// How long EndChild waits after SIGTERM before it sends SIGKILL.
constexpr int kEndGraceMs = 5000;

// With no '=', find gives npos and substr keeps the whole entry, so a bare "NAME" compares by its
// full text.
std::string_view VariableName(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

// Drops each inherited variable that any change names, then appends only the changes that hold
// '='. With the environment A=0 B=2 C=3 and the changes {"A=1","B"}, the result is C=3 A=1.
std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view name = VariableName(*entry);
        const bool changed = std::any_of(changes.begin(), changes.end(), [&](const std::string& c) {
            return VariableName(c) == name;
        });
        if (!changed) {
            result.emplace_back(*entry);
        }
    }
    for (const std::string& change : changes) {
        if (change.find('=') != std::string::npos) {
            result.push_back(change);
        }
    }
    return result;
}

// write() until all is out; async-signal-safe, for the child between fork and exec.
void WriteAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = write(fd, bytes, size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // Any error other than EINTR, or a zero-byte write, gives up silently: nothing else can be
        // done between fork and exec.
        if (put <= 0) {
            return;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
}

int OpenOutput(const std::string& path) {
    // O_APPEND lets several children share one log file. O_CLOEXEC keeps the parent's copy out of
    // other children, while the dup2 copies in the child stay open across exec.
    const char* name = path.empty() ? "/dev/null" : path.c_str();
    return open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& envChanges,
            const std::string& outputPath, const std::string* errorPath, int keepFd, int stampFd) {
    if (argv.empty()) {
        return -1;
    }
    // Everything the child needs is built here: after fork only async-signal-safe calls.
    std::vector<std::string> envStrings = ChangedEnvironment(envChanges);
    // The char pointers point into envStrings and args, which are not resized after this point, so
    // they stay valid through fork and exec.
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

    const int output = OpenOutput(outputPath);
    // Without a separate error path, standard error shares the output descriptor.
    const int errors = errorPath != nullptr ? OpenOutput(*errorPath) : output;
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Taken before fork, so the child can tell whether its parent already died.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Should the test process die without cleaning up, its children go with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal will come, so the child leaves on
        // its own.
        if (getppid() != parent) {
            _exit(127);
        }
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
        }
        if (output >= 0) {
            dup2(output, STDOUT_FILENO);
        }
        if (errors >= 0) {
            dup2(errors, STDERR_FILENO);
        }
        // Clearing FD_CLOEXEC is what keeps keepFd open across exec.
        if (keepFd >= 0) {
            fcntl(keepFd, F_SETFD, 0);
        }
        sigset_t none;
        sigemptyset(&none);
        // The signal mask survives exec, so the child starts with none blocked, whatever the test
        // had blocked.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (stampFd >= 0) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const double ms =
                static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
            WriteAll(stampFd, &ms, sizeof ms);
        }
        // execvpe returns only on failure.
        execvpe(argp[0], argp.data(), envp.data());
        if (stampFd >= 0) {
            const int error = errno;
            WriteAll(stampFd, &error, sizeof error);
        }
        _exit(127);
    }
    // The parent closes its copies; the child already holds its own.
    if (output >= 0) {
        close(output);
    }
    if (errors >= 0 && errors != output) {
        close(errors);
    }
    if (devNull >= 0) {
        close(devNull);
    }
    return pid;
}

} // namespace

pid_t SpawnChild(const std::vector<std::string>& argv, const std::vector<std::string>& envChanges,
                 const std::string& outputPath, int keepFd, int stampFd) {
    return Spawn(argv, envChanges, outputPath, nullptr, keepFd, stampFd);
}

pid_t SpawnChildWithOutputs(const std::vector<std::string>& argv,
                            const std::vector<std::string>& envChanges,
                            const std::string& stdoutPath, const std::string& stderrPath) {
    return Spawn(argv, envChanges, stdoutPath, &stderrPath, -1, -1);
}

// A result of 0 under WNOHANG means still running. ECHILD, when the pid is not our child or was
// reaped already, counts as reaped.
bool ChildReaped(pid_t pid, int* status) {
    int ignored = 0;
    pid_t result;
    do {
        result = waitpid(pid, status != nullptr ? status : &ignored, WNOHANG);
    } while (result < 0 && errno == EINTR);
    return result == pid || (result < 0 && errno == ECHILD);
}

std::optional<int> WaitForChildExit(pid_t pid, int timeoutMs) {
    // Starts as "not a status": a pid that is not (or no longer) our child reports -1, never
    // a made-up success.
    int status = -1;
    if (!WaitUntil([&] { return ChildReaped(pid, &status); }, timeoutMs)) {
        return std::nullopt;
    }
    if (status == -1) {
        return -1;
    }
    if (WIFSIGNALED(status)) {
        // For example, death by SIGKILL (9) reports 137.
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

void EndChild(pid_t pid) {
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGTERM);
    if (WaitUntil([pid] { return ChildReaped(pid); }, kEndGraceMs)) {
        return;
    }
    kill(pid, SIGKILL);
    // After SIGKILL, a blocking waitpid reaps the child so it does not remain a zombie.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

FinishedRun RunToEnd(const std::vector<std::string>& argv,
                     const std::vector<std::string>& envChanges, int timeoutMs) {
    FinishedRun run;
    char dir[] = "/tmp/tincturo-e2e-run-XXXXXX";
    // Returns with no status and empty output.
    if (mkdtemp(dir) == nullptr) {
        return run;
    }
    const std::string output = std::string(dir) + "/output";
    const pid_t pid = SpawnChild(argv, envChanges, output);
    if (pid > 0) {
        run.status = WaitForChildExit(pid, timeoutMs);
        if (!run.status) {
            // The status stays empty, and EndChild still reaps the child.
            EndChild(pid);
        }
    }
    std::ifstream in(output);
    std::stringstream said;
    said << in.rdbuf();
    run.output = said.str();
    std::filesystem::remove_all(dir);
    return run;
}
