/*
 * Checks the life of the monitor's worker: a second start is refused while it runs, and both
 * stopping and destroying the monitor end it.
 */
#include "content/monitor/KelLoadMonitor.h"

#include <gtest/gtest.h>

TEST(LoadMonitor, WorkerStartsOnceAndIsJoinedWhenStopped)
{
    KelLoadMonitor monitor;
    EXPECT_FALSE(monitor.IsThreadRunning()) << "the worker starts at the end of the start, not before";
    EXPECT_TRUE(monitor.StartThread());
    EXPECT_FALSE(monitor.StartThread());
    monitor.RequestPass();
    monitor.StopThread();
    EXPECT_FALSE(monitor.IsThreadRunning());
    // Stopping again without a worker must simply return.
    monitor.StopThread();
}

TEST(LoadMonitor, DestructionEndsARunningWorker)
{
    auto monitor = std::make_unique<KelLoadMonitor>();
    ASSERT_TRUE(monitor->StartThread());
    monitor.reset();
}
