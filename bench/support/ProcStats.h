#pragma once

#include <optional>
#include <sys/types.h>

// What a running process has used so far, summed over all its threads.
struct ProcessUsage {
    // utime + stime from /proc/<pid>/stat, in ms (clock-tick resolution, 10 ms here).
    double statCpuMs = 0;
    // Time on a CPU from /proc/<pid>/task/*/schedstat, in ms (nanosecond resolution).
    double scheduledCpuMs = 0;
    // Voluntary plus involuntary context switches of every thread: each is one wake-up or
    // one preemption.
    long long contextSwitches = 0;
    // Of those, the voluntary ones: the thread went to sleep and was woken.
    long long voluntarySwitches = 0;
};

struct ProcessMemory {
    long rssKb = 0; // VmRSS
    long hwmKb = 0; // VmHWM, the peak
};

std::optional<ProcessUsage> ReadProcessUsage(pid_t pid);
std::optional<ProcessMemory> ReadProcessMemory(pid_t pid);

// The difference between two readings taken seconds apart, per second.
struct UsageRate {
    double statCpuPercent = 0;      // of one core
    double scheduledCpuPercent = 0; // of one core
    double wakeupsPerSecond = 0;
    double voluntaryPerSecond = 0;
};
UsageRate RateBetween(const ProcessUsage& before, const ProcessUsage& after, double seconds);
