#pragma once

#include <algorithm>
#include <cstdint>

// When a paste gives up on its owner: after `quietMs` without progress (a stalled owner), and in
// any case `totalMs` after the request (an owner that trickles forever). A slow owner that keeps
// sending is waited for; only silence or endlessness ends the transfer. Times in milliseconds
// on any monotonic clock.
class TransferDeadline {
  public:
    static constexpr std::uint64_t kQuietMs = 2000;
    static constexpr std::uint64_t kTotalMs = 10000;

    explicit TransferDeadline(std::uint64_t startMs, std::uint64_t quietMs = kQuietMs,
                              std::uint64_t totalMs = kTotalMs)
        : start_(startMs), last_(startMs), quiet_(quietMs), total_(totalMs) {}

    // The owner sent something that moved the transfer on.
    void Progressed(std::uint64_t nowMs) { last_ = std::max(last_, nowMs); }
    std::uint64_t GiveUpAtMs() const { return std::min(last_ + quiet_, start_ + total_); }
    bool Expired(std::uint64_t nowMs) const { return nowMs >= GiveUpAtMs(); }

  private:
    std::uint64_t start_;
    std::uint64_t last_;
    std::uint64_t quiet_;
    std::uint64_t total_;
};
