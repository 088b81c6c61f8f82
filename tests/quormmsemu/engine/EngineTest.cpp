/*
 * Drives the playback engine with a clock the tests advance by hand, and checks return codes,
 * positions and the events reported back. The engine gets an EventLog as a raw pointer with a
 * static handler, so the playback thread fills the log while the test thread waits on it. Where
 * playback starts, the test waits for the start event and then for each command's report, because
 * most commands are refused while an earlier one is untaken. Stop and JoinPlayback come last,
 * before the log goes out of scope. The job worker and view tests need no open engine.
 */
#include "libs/quormmsemu/engine/QuorContent.h"
#include "libs/quormmsemu/engine/QuorEngine.h"
#include "libs/quormmsemu/engine/QuorTimeSource.h"

#include "tests/quormmsemu/fixture/QuorFixture.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace quormms;

namespace {

// Records the engine's events and the thread each came on; can hold the thread inside event 0.
struct EventLog {
    // Guards events, threads and holdStart while the playback thread is running.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::pair<int, int>> events;
    std::vector<std::thread::id> threads;
    bool holdStart = false;

    static void Handler(void* user, std::int32_t event, std::int32_t argument)
    {
        auto* log = static_cast<EventLog*>(user);
        std::unique_lock guard(log->lock);
        log->events.emplace_back(event, argument);
        log->threads.push_back(std::this_thread::get_id());
        log->changed.notify_all();
        if (event == 0) {
            // The wait gives up the lock while the thread is held, so AwaitCount and Events still
            // work from the test thread. The predicate also keeps the thread here when it is woken
            // by anything other than Release.
            log->changed.wait(guard, [&] { return !log->holdStart; });
        }
    }
    void Release()
    {
        std::lock_guard guard(lock);
        holdStart = false;
        changed.notify_all();
    }
    void AwaitCount(std::size_t count)
    {
        std::unique_lock guard(lock);
        // Compares with >= because further events may arrive before the waiter wakes. There is no
        // timeout, so an event that never comes hangs the test.
        changed.wait(guard, [&] { return events.size() >= count; });
    }
    std::vector<std::pair<int, int>> Events()
    {
        std::lock_guard guard(lock);
        return events;
    }
};

// The arguments carry the log's address, so the log must outlive playback. No content is set here;
// tests that need it add it afterwards.
QuorEngineOpenArgs SoundOnly(EventLog& log, std::int32_t loop = 1000)
{
    QuorEngineOpenArgs args;
    args.events = {&log, &EventLog::Handler};
    args.loopLength = loop;
    args.soundLength = 800;
    return args;
}

} // namespace

TEST(QuorEngine, OpenRefusesNoLoopAndTooShortContent)
{
    QuorManualTimeSource time;
    QuorEngine engine(time);
    EventLog log;
    // Open answers 1 for success and 0 for refusal, while the commands further down answer 0 for
    // success.
    EXPECT_EQ(engine.Open(SoundOnly(log, 0)), 0);
    EXPECT_FALSE(engine.IsOpen());

    // 4 ticks of content are below 5 units.
    const quorfixture::Bytes file = quorfixture::GraphicsFile(4);
    auto content = std::make_unique<QuorContent>();
    ASSERT_EQ(QuorParseContent(*content, file.data(), std::int64_t(file.size()), -22, 7, false, {}), 0);
    QuorEngineOpenArgs args = SoundOnly(log);
    args.content = content.get();
    QuorDisplaySettings display;
    display.workMemorySize = 4096;
    engine.SetDisplay(display);
    EXPECT_EQ(engine.Open(args), 0);
    // A refused Open must leave nothing behind: no playback thread in its slot and no start event.
    EXPECT_EQ(engine.Threads().SlotState(kQuorPlaybackThread), QuorSlotState::Free);
    EXPECT_TRUE(log.Events().empty());
}

TEST(QuorEngine, TheThreadStartsReportsEveryCommandAndEndsOnStop)
{
    QuorManualTimeSource time;
    QuorEngine engine(time);
    EventLog log;
    const quorfixture::Bytes file = quorfixture::GraphicsFile(100);
    auto content = std::make_unique<QuorContent>();
    ASSERT_EQ(QuorParseContent(*content, file.data(), std::int64_t(file.size()), -22, 7, false, {}), 0);
    QuorDisplaySettings display;
    display.workMemorySize = 64 * 1024;
    // Content opens the graphics engine, whose frames need a display.
    display.displayWidth = 40;
    display.displayHeight = 30;
    engine.SetDisplay(display);
    QuorEngineOpenArgs args = SoundOnly(log);
    args.content = content.get();
    ASSERT_EQ(engine.Open(args), 1);
    EXPECT_TRUE(engine.IsOpen());
    log.AwaitCount(1);
    // The end time checked below counts 2 passes from the first argument: 2 * 1000 - 10 = 1990.
    // The second argument is the position read back before the clock runs.
    EXPECT_EQ(engine.Standby(0x80000002u, 300), 0);
    log.AwaitCount(2);
    EXPECT_EQ(engine.GetPosition(), 300);
    EXPECT_EQ(engine.EndTime(), 2 * 1000 - 10) << "passes * loop - unit";
    // The sound check time, 800 - 500 ms, is reached as the clock starts at 300.
    EXPECT_EQ(engine.Show(), 0);
    // Four events by now: the start, the reports of standby and show, and the sound check.
    log.AwaitCount(4);
    time.Advance(200);
    EXPECT_EQ(engine.GetPosition(), 500);
    std::int32_t at = -1;
    EXPECT_EQ(engine.Pause(&at), 0);
    EXPECT_EQ(at, 500);
    log.AwaitCount(5);
    time.Advance(200);
    EXPECT_EQ(engine.GetPosition(), 500) << "paused";
    std::int32_t current = -1;
    EXPECT_EQ(engine.Seek(5000, &current), 0);
    EXPECT_EQ(current, 1990) << "limited to the end time";
    log.AwaitCount(6);
    EXPECT_EQ(engine.SetRate(130), 0);
    log.AwaitCount(7);
    EXPECT_EQ(engine.Refresh(), 0);
    log.AwaitCount(8);
    EXPECT_EQ(engine.Stop(&at), 0);
    log.AwaitCount(9);
    engine.JoinPlayback();
    EXPECT_FALSE(engine.IsOpen());
    // The sound check comes once, before or after the show's report (the clock starts as it is posted).
    std::vector<std::pair<int, int>> events = log.Events();
    // std::erase returns how many it removed, so this both proves a single sound check and drops
    // the one entry whose place is not fixed. The rest can then be compared in order: the start,
    // six command reports from standby to refresh, and the stop.
    EXPECT_EQ(std::erase(events, std::make_pair(5, 0)), 1u);
    const std::vector<std::pair<int, int>> expected{{0, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0},
                                                    {2, 0}, {2, 0}, {1, 0}};
    EXPECT_EQ(events, expected);
    // Reading threads without the lock relies on JoinPlayback having waited for the playback
    // thread.
    for (const std::thread::id id : log.threads) {
        EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_EQ(id, log.threads.front());
    }
    EXPECT_EQ(engine.Show(), -1) << "no thread";
}

TEST(QuorEngine, CommandsAreRefusedOverAnUnreportedOne)
{
    QuorManualTimeSource time;
    QuorEngine engine(time);
    EventLog log;
    // Set before Open, while no other thread can be reading it.
    log.holdStart = true;
    ASSERT_EQ(engine.Open(SoundOnly(log)), 1);
    log.AwaitCount(1);
    // The thread is held inside event 0: the standby stays untaken.
    EXPECT_EQ(engine.Standby(1, 0), 0);
    EXPECT_EQ(engine.Show(), -1);
    EXPECT_EQ(engine.Standby(1, 0), -1);
    std::int32_t at = 0;
    EXPECT_EQ(engine.Pause(&at), -1);
    EXPECT_EQ(engine.Seek(10, &at), -1);
    EXPECT_EQ(engine.SetRate(100), -1);
    EXPECT_EQ(engine.Refresh(), -1);
    EXPECT_EQ(engine.Seek(-2, &at), 0) << "a reposition is taken over an untaken command";
    EXPECT_EQ(engine.Stop(&at), 0) << "stop always";
    log.Release();
    log.AwaitCount(2);
    engine.JoinPlayback();
    EXPECT_EQ(log.Events().back(), std::make_pair(1, 0));
    // Without content the end time counts in 1 ms units, and an endless standby ends near INT_MAX.
    ASSERT_EQ(engine.Open(SoundOnly(log)), 1);
    EXPECT_EQ(engine.Standby(0, 0), 0);
    // The log is not cleared between the two runs: two events from the first, then the second
    // run's start and standby. Release left holdStart false, so this start is not held.
    log.AwaitCount(4);
    // 2147483647 / 1000 is 2147483 whole passes; one fewer, less the 1 ms unit, gives 2147481999.
    EXPECT_EQ(engine.EndTime(), 1000 * (2147483647 / 1000 - 1) - 1);
    engine.Stop(&at);
    engine.JoinPlayback();
}

TEST(QuorEngine, JobWorkerStartsIdleAndStops)
{
    QuorManualTimeSource time;
    QuorEngine engine(time);
    EXPECT_EQ(engine.JobWorkerState(), QuorJobWorkerState::NotStarted);
    EXPECT_EQ(engine.StartJobWorker(), 0);
    // Nothing waits in between, so the worker must already count as idle when StartJobWorker
    // returns.
    EXPECT_EQ(engine.JobWorkerState(), QuorJobWorkerState::Idle);
    EXPECT_EQ(engine.StartJobWorker(), -2);
    engine.StopJobWorker();
    EXPECT_EQ(engine.JobWorkerState(), QuorJobWorkerState::NotStarted);
    EXPECT_EQ(engine.Threads().SlotState(kQuorJobThread), QuorSlotState::Free);
    EXPECT_EQ(engine.StartJobWorker(), 0);
    engine.StopJobWorker();
}

TEST(QuorEngine, ViewChangesRefuseNegativeSizes)
{
    QuorManualTimeSource time;
    QuorEngine engine(time);
    EXPECT_EQ(engine.SetView({2, 3, 30, 20}, 4, 5), 0);
    // The refused call must not touch the stored settings. Its values differ from those of the
    // first call, so the checks below would show a partial write.
    EXPECT_EQ(engine.SetView({0, 0, -1, 20}, 0, 0), -1);
    const QuorDisplaySettings d = engine.Display();
    EXPECT_EQ(d.view.x, 2);
    EXPECT_EQ(d.view.width, 30);
    EXPECT_EQ(d.viewOffsetX, 4);
    EXPECT_EQ(d.viewOffsetY, 5);
}
