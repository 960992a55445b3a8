#include "xbackend/EventLoop.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

namespace {

std::int64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

int EventLoop::StartTimer(int intervalMs, std::function<void()> tick) {
    const int id = nextTimerId_++;
    const int interval = std::max(intervalMs, 0);
    timers_[id] = {interval, NowMs() + interval, std::move(tick)};
    return id;
}

void EventLoop::StopTimer(int id) {
    timers_.erase(id);
}

void EventLoop::Watch(int fd, bool alsoWritable, std::function<void()> ready) {
    watches_[fd] = {alsoWritable, std::move(ready)};
}

void EventLoop::Unwatch(int fd) {
    watches_.erase(fd);
}

std::optional<std::int64_t> EventLoop::MsUntilNextTimer() const {
    if (timers_.empty()) {
        return std::nullopt;
    }
    std::int64_t due = INT64_MAX;
    for (const auto& [id, timer] : timers_) {
        due = std::min(due, timer.dueMs);
    }
    return std::max<std::int64_t>(due - NowMs(), 0);
}

void EventLoop::WaitAndRun(bool dontWait) {
    std::vector<pollfd> fds;
    fds.reserve(watches_.size());
    for (const auto& [fd, watch] : watches_) {
        fds.push_back({fd, static_cast<short>(POLLIN | (watch.alsoWritable ? POLLOUT : 0)), 0});
    }
    int timeout = -1;
    if (dontWait) {
        timeout = 0;
    } else if (const std::optional<std::int64_t> ms = MsUntilNextTimer()) {
        // Rounded up: waking a millisecond early would only loop back to wait again.
        timeout = static_cast<int>(std::min<std::int64_t>(*ms, INT_MAX));
    }
    const int ready = poll(fds.data(), fds.size(), timeout);
    if (ready > 0) {
        for (const pollfd& p : fds) {
            if (p.revents == 0) {
                continue;
            }
            auto it = watches_.find(p.fd);
            if (it == watches_.end()) {
                continue; // unwatched by an earlier callback of this round
            }
            // A copy: the callback may unwatch or rewatch its own descriptor.
            const std::function<void()> callback = it->second.ready;
            callback();
        }
    }
    RunDueTimers();
}

void EventLoop::RunDueTimers() {
    const std::int64_t now = NowMs();
    std::vector<int> due;
    for (const auto& [id, timer] : timers_) {
        if (timer.dueMs <= now) {
            due.push_back(id);
        }
    }
    for (const int id : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) {
            continue; // stopped by an earlier tick
        }
        // The next interval counts from when this one was due, but never in the past: a
        // program that was stopped a while does not fire a burst of ticks.
        it->second.dueMs = std::max(it->second.dueMs + it->second.intervalMs, now + 1);
        const std::function<void()> tick = it->second.tick;
        tick();
    }
}
