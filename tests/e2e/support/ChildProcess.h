#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Starting and ending the programs an end-to-end test runs, without a shell.

// Starts argv[0] (looked up on PATH) with this process's environment changed by envChanges:
// "NAME=value" sets a variable, a bare "NAME" removes it. Standard input is /dev/null; standard
// output and error are appended to outputPath (discarded when it is empty). keepFd, when not
// -1, stays open in the child. stampFd, when not -1, receives from the child its CLOCK_MONOTONIC
// time in milliseconds (a double) right before the exec, then errno (an int) only if the exec
// fails; a close-on-exec descriptor closes at a successful exec. The child gets SIGTERM should
// the test process die. Returns the pid, or -1 when it could not be started.
pid_t SpawnChild(const std::vector<std::string>& argv, const std::vector<std::string>& envChanges,
                 const std::string& outputPath, int keepFd = -1, int stampFd = -1);

// The same, with standard output and standard error kept apart: for a program whose output is
// its result. No descriptor is kept and no stamp sent.
pid_t SpawnChildWithOutputs(const std::vector<std::string>& argv,
                            const std::vector<std::string>& envChanges,
                            const std::string& stdoutPath, const std::string& stderrPath);

// True once the child has ended and is reaped, its wait status in *status when given.
bool ChildReaped(pid_t pid, int* status = nullptr);

// Waits at most timeoutMs for the child to end. Its exit status, or 128 + the signal that
// ended it (as a shell reports it), or -1 when pid is no child of ours (or was reaped
// already); nothing when it is still running.
std::optional<int> WaitForChildExit(pid_t pid, int timeoutMs);

// SIGTERM, a grace period, then SIGKILL; always reaps.
void EndChild(pid_t pid);

struct FinishedRun {
    // As WaitForChildExit gives it; nothing when the program was not started or had to be ended.
    std::optional<int> status;
    // Its standard output and standard error together.
    std::string output;
};

// Runs a program to its end (ending it after timeoutMs), environment as SpawnChild takes it.
FinishedRun RunToEnd(const std::vector<std::string>& argv,
                     const std::vector<std::string>& envChanges, int timeoutMs);
