#pragma once

#include <cstdint>
#include <ctime>

// Milliseconds on the monotonic clock: for deadlines and rates that a change of the wall clock
// must not move.
inline std::uint64_t MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}
