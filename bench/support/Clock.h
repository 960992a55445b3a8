/*
 * Reads CLOCK_MONOTONIC in milliseconds and sleeps for a duration or until a monotonic instant; an
 * interrupted sleep resumes with the time still left.
 */
#pragma once

#include <cerrno>
#include <ctime>

// CLOCK_MONOTONIC in milliseconds: the one clock every whole-process figure is read from.
inline double MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

inline void SleepMs(double ms) {
    // A zero or negative duration, such as a deadline already past, returns at once.
    if (ms <= 0) {
        return;
    }
    const double seconds = ms / 1e3;
    timespec left{};
    left.tv_sec = static_cast<time_t>(seconds);
    left.tv_nsec = static_cast<long>((seconds - static_cast<double>(left.tv_sec)) * 1e9);
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

inline void SleepUntilMs(double monotonicMs) {
    SleepMs(monotonicMs - MonotonicMs());
}
