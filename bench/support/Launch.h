#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct LaunchedProgram {
    pid_t pid = -1;
    // CLOCK_MONOTONIC (ms) taken in the child right before execve: where a start-up begins.
    double execMs = 0;
    // Why it did not start (not found, fork failed); empty when it did.
    std::string failure;
};

// Starts argv[0] (looked up on PATH) on `display`, its output appended to logPath, and returns
// once the exec has succeeded or failed. The child gets SIGTERM should this process die first.
LaunchedProgram LaunchProgram(const std::vector<std::string>& argv, const std::string& display,
                              const std::string& logPath);

// SIGTERM, up to graceMs to end, then SIGKILL; always reaps.
void EndProgram(pid_t pid, int graceMs = 3000);
