#pragma once

#include <chrono>
#include <thread>

// Polls `condition` every few milliseconds until it holds or timeoutMs has passed; returns its
// last value. For waiting on another process (a server, a window manager), never for timing.
template <typename Condition> bool WaitUntil(Condition condition, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
