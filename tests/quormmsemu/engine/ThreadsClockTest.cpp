/*
 * Drives the event, thread and clock classes on a manual time source, so that time passes only
 * when a test calls Advance. The timed tests share one pattern: start a wait on another thread,
 * call AwaitTimedWaiters until it is asleep, then advance and collect the result. That order
 * matters, because a deadline is reckoned from the moment the wait begins. The clock tests also
 * cover the rate correction, timer steps backwards, following a sound position and waking on
 * signal bits.
 */
#include "libs/quormmsemu/engine/QuorAutoEvent.h"
#include "libs/quormmsemu/engine/QuorClock.h"
#include "libs/quormmsemu/engine/QuorThreads.h"
#include "libs/quormmsemu/engine/QuorTimeSource.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace quormms;

TEST(QuorManualTime, AdvanceEndsTimedWaitsOnlyAtTheirDeadline)
{
    QuorManualTimeSource time(1000);
    QuorAutoEvent event(time);
    // A timeout of 0 polls: it reports whether the event was set and returns without sleeping.
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0)) << "auto-reset";

    // The async policy is needed: a deferred task would first run in get(), and AwaitTimedWaiters
    // would have no waiter to find.
    auto waited = std::async(std::launch::async, [&] { return event.Wait(100); });
    // Without this the 99 ms could pass before the wait begins. Its deadline would then be 1199
    // instead of 1100, the later step of 1 ms would not reach it, and get() would block.
    time.AwaitTimedWaiters(1);
    time.Advance(99);
    time.AwaitTimedWaiters(1); // woken, looked, and waiting again
    time.Advance(1);
    EXPECT_FALSE(waited.get());
    EXPECT_EQ(time.NowMs(), 1100u);

    auto signalled = std::async(std::launch::async, [&] { return event.Wait(100000); });
    time.AwaitTimedWaiters(1);
    event.Set();
    EXPECT_TRUE(signalled.get());
    EXPECT_EQ(time.NowMs(), 1100u);
}

TEST(QuorManualTime, WaitsAcrossTheWrapOfThirtyTwoBits)
{
    // The start is 16 ms before the 32-bit wrap, so a 50 ms wait ends at 50 - 16 = 34 = 0x22. The
    // deadline is numerically below the start, and a plain comparison of the two would end the
    // wait at once.
    QuorManualTimeSource time(0xFFFFFFF0u);
    QuorAutoEvent event(time);
    auto waited = std::async(std::launch::async, [&] { return event.Wait(50); });
    time.AwaitTimedWaiters(1);
    time.Advance(50);
    EXPECT_FALSE(waited.get());
    EXPECT_EQ(time.NowMs(), 0x22u);
}

TEST(QuorThreads, WakeEventsByKindAndNegativeTimeouts)
{
    QuorManualTimeSource time;
    QuorThreads threads(time);
    EXPECT_EQ(threads.CurrentThreadKind(), kQuorOtherThread);
    // The result is 1 for a timeout and 0 for a signal.
    EXPECT_EQ(threads.WaitWakeEvent(0), 1);
    threads.SignalWakeEvent(QuorWakeTokenOf(kQuorOtherThread));
    EXPECT_EQ(threads.WaitWakeEvent(0), 0);
    // A negative timeout waits its magnitude, but at least 100 ms.
    auto waited = std::async(std::launch::async, [&] { return threads.WaitWakeEvent(-5); });
    time.AwaitTimedWaiters(1);
    time.Advance(5);
    // After 5 ms the waiter must be asleep again; 5 + 95 then reaches the 100 ms minimum.
    time.AwaitTimedWaiters(1);
    time.Advance(95);
    EXPECT_EQ(waited.get(), 1);
    threads.SignalWakeEventLocked(QuorWakeTokenOf(kQuorOtherThread));
    // The signal was left pending by the line above, so this wait returns without any Advance.
    EXPECT_EQ(threads.WaitWakeEvent(-1), 0);
}

TEST(QuorThreads, ServiceThreadsKnowTheirKindAndAreJoined)
{
    QuorManualTimeSource time;
    QuorThreads threads(time);
    EXPECT_EQ(threads.StartServiceThread(2, [] {}), -1);
    std::promise<int> kind0, kind1;
    std::promise<void> release;
    // The playback thread blocks on this future and so keeps its slot busy until the test releases
    // it.
    std::shared_future<void> released = release.get_future().share();
    ASSERT_EQ(threads.StartServiceThread(kQuorPlaybackThread,
                                         [&] {
                                             kind0.set_value(threads.CurrentThreadKind());
                                             released.wait();
                                         }),
              0);
    ASSERT_EQ(threads.StartServiceThread(kQuorJobThread, [&] { kind1.set_value(threads.CurrentThreadKind()); }), 0);
    EXPECT_EQ(kind0.get_future().get(), kQuorPlaybackThread);
    EXPECT_EQ(kind1.get_future().get(), kQuorJobThread);
    // A busy slot is left as it is.
    bool ran = false;
    // The call reports 0 although its function is dropped, so the return value does not tell
    // whether a new thread began.
    EXPECT_EQ(threads.StartServiceThread(kQuorPlaybackThread, [&] { ran = true; }), 0);
    // The release has to come before the join, or the join would wait for a thread that is itself
    // waiting.
    release.set_value();
    threads.JoinServiceThread(kQuorPlaybackThread);
    threads.JoinServiceThread(kQuorJobThread);
    // Read after both joins, so no service thread can still be writing the flag.
    EXPECT_FALSE(ran);
    EXPECT_EQ(threads.SlotState(kQuorPlaybackThread), QuorSlotState::Free);
    EXPECT_EQ(threads.SlotState(kQuorJobThread), QuorSlotState::Free);
    // A free slot takes a new thread.
    std::promise<int> again;
    ASSERT_EQ(threads.StartServiceThread(kQuorPlaybackThread, [&] { again.set_value(threads.CurrentThreadKind()); }), 0);
    EXPECT_EQ(again.get_future().get(), kQuorPlaybackThread);
    threads.JoinServiceThread(kQuorPlaybackThread);
    EXPECT_EQ(threads.CurrentThreadKind(), kQuorOtherThread);
}

TEST(QuorClock, RunsOnTheTimeSourceWithItsCorrection)
{
    QuorManualTimeSource time(500);
    QuorThreads threads(time);
    QuorClock clock(threads);
    struct Case {
        // The correction is in 1/65536 ms per ms, and the rate is a percentage that scales the
        // correction, not the speed of the clock. For {13107, 130}: 13107 * 130 / 100 = 17039, and
        // 1000 * 17039 / 65536 = 259, which gives 1259.
        std::int32_t correction;
        std::int32_t rate;
        std::int32_t after1000;
    };
    // 6554 / 65536 of a millisecond per millisecond is a tenth.
    const Case cases[] = {{0, 100, 1000}, {6554, 100, 1100}, {-6554, 100, 900}, {6554, 50, 1050}, {13107, 130, 1259}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.correction);
        clock.Init(c.correction);
        clock.SetRate(c.rate);
        EXPECT_FALSE(clock.IsRunning());
        clock.Start();
        EXPECT_TRUE(clock.IsRunning());
        // Reading in ten steps checks that fractions are carried. With 17039, each 100 ms step
        // adds 25.99 ms; cutting each one to 25 would end at 1250 instead of 1259.
        for (int i = 0; i < 10; ++i) {
            time.Advance(100);
            clock.Read();
        }
        EXPECT_EQ(clock.Read(), c.after1000);
        EXPECT_EQ(clock.ReadAndStop(), c.after1000);
        time.Advance(100);
        EXPECT_EQ(clock.Read(), c.after1000) << "stopped";
    }
    clock.Init(0);
    clock.Start();
    clock.SetPosition(300);
    time.Advance(20);
    EXPECT_EQ(clock.Read(), 320);
    time.Advance(-5000);
    EXPECT_EQ(clock.Read(), 320) << "a small step back is waited out";
    // The net movement since the last accepted reading is -5000 + 5010 = 10, hence 330.
    time.Advance(5010);
    EXPECT_EQ(clock.Read(), 330);
    time.Advance(-20000);
    EXPECT_EQ(clock.Read(), 330);
    // After the large step the clock measures from the new timer value, so these 10 ms count at
    // once.
    time.Advance(10);
    EXPECT_EQ(clock.Read(), 340) << "a large step back is ignored";
}

TEST(QuorClock, SyncFollowsTheSound)
{
    QuorManualTimeSource time;
    QuorThreads threads(time);
    QuorClock clock(threads);
    std::int32_t sound = 200;
    // The clock gets a pointer to the local variable, so later changes to sound are seen by the
    // next Read.
    clock.SetSoundPosition({&sound, [](void* user) { return *static_cast<std::int32_t*>(user); }});
    clock.Init(0);
    clock.Sync(0, 1000);
    EXPECT_EQ(clock.Read(), 1000);
    EXPECT_FALSE(clock.IsRunning());
    clock.Sync(2, 1000);
    // The position is the synced 1000 plus the 200 reported by the callback. A later report of 100
    // would give 1100, which is behind, so 1200 is held.
    EXPECT_EQ(clock.Read(), 1200);
    sound = 100;
    EXPECT_EQ(clock.Read(), 1200) << "only later positions are taken";
    sound = -1;
    EXPECT_EQ(clock.Read(), 1200);
    clock.Sync(1, 400);
    EXPECT_EQ(clock.Read(), 1400);
    time.Advance(10);
    EXPECT_EQ(clock.Read(), 1410) << "back on the timer";
}

TEST(QuorClock, WaitsForTimeOrSignals)
{
    QuorManualTimeSource time;
    QuorThreads threads(time);
    QuorClock clock(threads);
    clock.Init(0);
    // A pending bit is taken at once; without the time bit nothing waits.
    clock.Signal(1, kQuorSignalCommand | kQuorSignalTime);
    // The time bit passed to Signal was not stored. Mode 2 only looks at the pending bits, which
    // is why the Wait below still finds the command bit.
    EXPECT_EQ(clock.Signal(2, 0xFF), kQuorSignalCommand);
    EXPECT_EQ(clock.Wait(kQuorSignalCommand, -1).bits, kQuorSignalCommand);
    EXPECT_EQ(clock.Wait(kQuorSignalCommand, -1).bits, 0);
    clock.Signal(1, kQuorSignalJob);
    // Mode 0 clears the given bits, so the query after it finds nothing pending.
    clock.Signal(0, kQuorSignalJob);
    EXPECT_EQ(clock.Signal(2, 0xFF), 0);

    clock.Start();
    auto timed = std::async(std::launch::async, [&] { return clock.Wait(kQuorSignalTime | kQuorSignalCommand, 250); });
    time.AwaitTimedWaiters(1);
    time.Advance(250);
    const QuorClock::WaitResult result = timed.get();
    EXPECT_EQ(result.bits, kQuorSignalTime);
    EXPECT_EQ(result.waitedMs, 250u);
    EXPECT_EQ(clock.Wait(kQuorSignalTime, 100).bits, kQuorSignalTime) << "the time has passed";

    // A target of -1 sets no time to reach: the position is already 250, yet only the command bit
    // ends this wait.
    auto signalled = std::async(std::launch::async, [&] { return clock.Wait(kQuorSignalTime | kQuorSignalCommand, -1); });
    // The waiter may not have registered yet: the bit then stays pending and is taken at once.
    clock.Signal(1, kQuorSignalJob);
    clock.Signal(1, kQuorSignalCommand);
    EXPECT_EQ(signalled.get().bits, kQuorSignalCommand);
    // The job bit was not in the waiter's mask, so it neither ended the wait nor was consumed by
    // it.
    EXPECT_EQ(clock.Signal(2, 0xFF), kQuorSignalJob);

    // A stopped clock never reaches a time by itself but looks again after 100 ms.
    clock.ReadAndStop();
    auto stopped = std::async(std::launch::async, [&] { return clock.Wait(kQuorSignalTime, 10000); });
    time.AwaitTimedWaiters(1);
    time.Advance(100);
    time.AwaitTimedWaiters(1);
    // The clock is stopped at 250, so only this jump past 10000 can satisfy the wait; the next 100
    // ms look finds it at the latest.
    clock.SetPosition(20000);
    time.Advance(100);
    EXPECT_EQ(stopped.get().bits, kQuorSignalTime);
}

TEST(QuorClock, CorrectionCarriesItsFractionOverLongRuns)
{
    QuorManualTimeSource time;
    QuorThreads threads(time);
    QuorClock clock(threads);
    struct Case {
        std::int32_t base, rate;
    };
    // Read every 7 ms for 100 s: the carried fractions add up to what one read at the end would give.
    const Case cases[] = {{0x1200, 70}, {0x1200, 130}, {-0x1200, 70}, {-0x1200, 130}, {32767, 100}, {0, 130}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + " at " + std::to_string(c.rate));
        clock.Init(c.base);
        clock.SetRate(c.rate);
        clock.SetPosition(0);
        clock.Start();
        constexpr std::int64_t kRun = 100002; // a multiple of the step
        // Each 7 ms step corrects by less than a whole millisecond: for 3225 it is 7 * 3225 /
        // 65536 = 0.34. Without the carry the correction would never show.
        for (std::int64_t t = 0; t < kRun; t += 7) {
            time.Advance(7);
            clock.Read();
        }
        // For 0x1200 at 70: 4608 * 70 / 100 = 3225, and 100002 * 3225 / 65536 = 4921, so the clock
        // ends at 104923. The adjustment is computed on the magnitude, so the negative base loses
        // the same 4921 and ends at 95081.
        const std::int64_t correction = static_cast<std::int16_t>(std::int64_t{c.base} * c.rate / 100);
        const std::int64_t adjust = kRun * (correction < 0 ? -correction : correction) / 65536;
        EXPECT_EQ(clock.ReadAndStop(), correction < 0 ? kRun - adjust : kRun + adjust);
    }
}

TEST(QuorClock, AWaitOverATimerStepBackIsWaitedOutOnTheTimeSource)
{
    QuorManualTimeSource time(20000);
    QuorThreads threads(time);
    QuorClock clock(threads);
    clock.Init(0);
    clock.Start();
    clock.SetPosition(300);
    time.Advance(-5000);
    auto waited = std::async(std::launch::async, [&] { return clock.Wait(kQuorSignalTime, 400); });
    // Each look finds the position held and sleeps again on the time source: never a spin.
    for (int step = 0; step < 50; ++step) {
        time.AwaitTimedWaiters(1);
        time.Advance(100);
    }
    time.AwaitTimedWaiters(1);
    EXPECT_EQ(clock.Read(), 300) << "held while the timer is behind its last reading";
    // The first 100 ms beyond the old reading count again: 300 + 100 reaches the target of 400.
    time.Advance(100);
    EXPECT_EQ(waited.get().bits, kQuorSignalTime);
    EXPECT_EQ(clock.Read(), 400);
}
