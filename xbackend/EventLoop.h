#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

// The program's one wait: poll on the descriptors watched (the X connection among them) until
// one is ready or the next timer falls due. No thread, no wake-up while nothing is due.
class EventLoop {
  public:
    // A repeating timer: first due `intervalMs` from now, then every `intervalMs` after the
    // time it was due.
    int StartTimer(int intervalMs, std::function<void()> tick);
    void StopTimer(int id);
    void Watch(int fd, bool alsoWritable, std::function<void()> ready);
    void Unwatch(int fd);

    // Waits at most until the next timer is due (for ever without one; not at all when
    // `dontWait`), then runs the callbacks of the ready descriptors and of every due timer.
    void WaitAndRun(bool dontWait);
    // Milliseconds until the next timer is due; none without timers.
    std::optional<std::int64_t> MsUntilNextTimer() const;

  private:
    struct Timer {
        int intervalMs;
        std::int64_t dueMs;
        std::function<void()> tick;
    };
    struct WatchEntry {
        bool alsoWritable;
        std::function<void()> ready;
    };
    void RunDueTimers();

    std::map<int, Timer> timers_;
    int nextTimerId_ = 1;
    std::map<int, WatchEntry> watches_;
};
