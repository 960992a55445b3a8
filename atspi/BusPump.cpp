/*
 * Lets the toolkit's event loop drive an sd-bus connection. Arm asks the connection what it waits
 * for, watches its descriptor for reading (and for writing when output is pending), and starts a
 * timer for its next deadline. Run then processes queued messages and arms again. A failure ends
 * with `lost`, after which the pump does nothing.
 */
#include "atspi/BusPump.h"

#include "dbus/SdBusLibrary.h"
#include "toolkit/Backend.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Microseconds on the monotonic clock, the clock that sd-bus deadlines use.
std::uint64_t NowUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

} // namespace

BusPump::BusPump(Backend& backend, const SdBusLibrary& bus, sd_bus* connection,
                 std::function<void()> lost)
    : backend_(backend), bus_(bus), connection_(connection), lost_(std::move(lost)) {
    fd_ = bus_.get_fd(connection_);
}

BusPump::~BusPump() {
    StopTimer();
    if (fd_ >= 0) {
        backend_.UnwatchDescriptor(fd_);
    }
}

void BusPump::StopTimer() {
    if (timer_) {
        backend_.StopTimer(*timer_);
        timer_.reset();
    }
}

void BusPump::Arm() {
    if (failed_ || fd_ < 0) {
        return;
    }
    const int events = bus_.get_events(connection_);
    if (events < 0) {
        failed_ = true;
        StopTimer();
        backend_.UnwatchDescriptor(fd_);
        // Told from the loop, not from inside whatever call armed the pump.
        timer_ = backend_.StartTimer(0, [this] {
            StopTimer();
            lost_();
        });
        return;
    }
    backend_.WatchDescriptor(fd_, (events & POLLOUT) != 0, [this] { Run(); });
    StopTimer();
    std::uint64_t due = 0;
    if (bus_.get_timeout(connection_, &due) >= 0 && due != UINT64_MAX) {
        const std::uint64_t now = NowUs();
        // Rounds up, so the timer never fires before the deadline: a deadline 1500 µs ahead gives
        // (1500 + 999) / 1000 = 2 ms, and a deadline already past gives 0. UINT64_MAX means there
        // is no deadline, and no timer is started.
        const std::uint64_t waitMs = due > now ? (due - now + 999) / 1000 : 0;
        timer_ = backend_.StartTimer(static_cast<int>(std::min<std::uint64_t>(waitMs, INT_MAX)),
                                     [this] { Run(); });
    }
}

void BusPump::Run() {
    if (failed_) {
        return;
    }
    int handled = 0;
    int r = 0;
    // After kBatch messages the loop stops before calling process again, so r keeps the last
    // positive result, which means more may be waiting.
    while (handled < kBatch && (r = bus_.process(connection_, nullptr)) > 0) {
        ++handled;
    }
    if (r < 0) {
        failed_ = true;
        StopTimer();
        backend_.UnwatchDescriptor(fd_);
        lost_(); // may destroy this pump: nothing may follow
        return;
    }
    if (r > 0) {
        // More is waiting: the rest after the window's own events, through a timer due now.
        backend_.WatchDescriptor(fd_, false, [this] { Run(); });
        StopTimer();
        timer_ = backend_.StartTimer(0, [this] { Run(); });
        return;
    }
    Arm();
}
