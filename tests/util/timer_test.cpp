#include "util/timer.h"

#include <gtest/gtest.h>

namespace {

// Spins until the wall clock has moved on by at least the given milliseconds.
void waitForClockToPass(long ms) {
    long until = Timer::currentTimeMS() + ms;
    while (Timer::currentTimeMS() < until) {
    }
}

} // namespace

TEST(Timer, StoppedWithoutStartIsZero) {
    Timer timer;
    EXPECT_FALSE(timer.isStarted());
    EXPECT_EQ(timer.elapsed(), 0);
    EXPECT_EQ(timer.stop(), 0);
    EXPECT_EQ(timer.elapsed(), 0);
}

TEST(Timer, AutostartRuns) {
    Timer timer(true);
    EXPECT_TRUE(timer.isStarted());
}

TEST(Timer, StartStopMeasuresTheGap) {
    Timer timer;
    timer.start();
    EXPECT_TRUE(timer.isStarted());
    waitForClockToPass(3);
    long stopped = timer.stop();
    EXPECT_FALSE(timer.isStarted());
    EXPECT_GE(stopped, 3);
    EXPECT_EQ(timer.elapsed(), stopped);
}

TEST(Timer, RunningTimerReportsTimeSinceStart) {
    Timer timer(true);
    waitForClockToPass(3);
    long first = timer.elapsed();
    EXPECT_GE(first, 3);
    waitForClockToPass(1);
    EXPECT_GE(timer.elapsed(), first);
    EXPECT_TRUE(timer.isStarted());
}

TEST(Timer, CurrentTimeIsMillisecondsSinceEpoch) {
    // 2020-01-01 in milliseconds; a seconds or microseconds clock would miss this window.
    long now = Timer::currentTimeMS();
    EXPECT_GT(now, 1577836800000L);
    EXPECT_LT(now, 1577836800000L * 10);
}
