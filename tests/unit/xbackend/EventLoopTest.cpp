/*
 * Tests the event loop's timers and descriptor watches: due timers tick in turn and one tick can
 * stop another, a timer that is not yet due does not tick, and a watch can remove itself from
 * inside its own callback.
 */
#include "xbackend/EventLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(EventLoop, DueTimersTickInTurnAndATickMayStopAnyTimer) {
    EventLoop loop;
    std::vector<std::string> log;
    int second = 0;
    const int first = loop.StartTimer(0, [&] {
        log.push_back("first");
        loop.StopTimer(second);
    });
    second = loop.StartTimer(0, [&] { log.push_back("second"); });
    // Both timers are due at once, and the first tick stops the second before its turn comes, so
    // the log holds one entry.
    loop.WaitAndRun(false);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    loop.StopTimer(first);
    EXPECT_FALSE(loop.MsUntilNextTimer()) << "no timer left, so the loop may sleep for ever";
}

TEST(EventLoop, WaitsForTheNextTimerOnly) {
    EventLoop loop;
    int ticks = 0;
    loop.StartTimer(20, [&] { ++ticks; });
    loop.WaitAndRun(true);
    EXPECT_EQ(ticks, 0) << "a timer not yet due ticked";
    loop.WaitAndRun(false);
    EXPECT_EQ(ticks, 1);
    ASSERT_TRUE(loop.MsUntilNextTimer());
    // The timer is still there after ticking, so the next tick is again at most 20 ms away.
    EXPECT_LE(*loop.MsUntilNextTimer(), 20);
}

TEST(EventLoop, AReadyDescriptorRunsItsWatchWhichMayUnwatchItself) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EventLoop loop;
    int runs = 0;
    loop.Watch(fds[0], false, [&] {
        ++runs;
        loop.Unwatch(fds[0]);
    });
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    loop.WaitAndRun(false);
    // The byte is never read, so the pipe stays readable; the second round must still not run the
    // removed watch.
    loop.WaitAndRun(true);
    EXPECT_EQ(runs, 1);
    close(fds[0]);
    close(fds[1]);
}

} // namespace
