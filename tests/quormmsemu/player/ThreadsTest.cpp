// Host threads, calls from inside the callbacks on the library's threads, and waits on the manual time
// source.
#include "tests/quormmsemu/player/PlayerHarness.h"

#include <atomic>
#include <string>

using namespace playertest;

namespace {

// What every export answers when called from inside a callback on a library thread.
struct Reentry {
    // What was called and what it answered, in call order. Run only collects, because the expected
    // answers differ between the two callbacks that use it.
    std::vector<std::pair<std::string, std::int32_t>> results;
    // The thread the callback ran on, which lets a test show that it was not the host's own.
    std::thread::id thread;

    void Run(Harness& h, std::int32_t handle)
    {
        thread = std::this_thread::get_id();
        const QuorCommandCode commands[] = {
            QuorCommandCode::Initialize, QuorCommandCode::Load,          QuorCommandCode::Unload,
            QuorCommandCode::Open,       QuorCommandCode::Close,         QuorCommandCode::Standby,
            QuorCommandCode::Seek,       QuorCommandCode::Start,         QuorCommandCode::Stop,
            QuorCommandCode::WaitReady,  QuorCommandCode::DeviceControl, QuorCommandCode::DeviceControlEx,
            QuorCommandCode::Lock,       QuorCommandCode::Unlock,        QuorCommandCode::Terminate,
        };
        static const Bytes content = GraphicsContent();
        for (const QuorCommandCode code : commands) {
            results.emplace_back(
                "command " + std::to_string(static_cast<int>(code)),
                h.Send(code, content.data(), handle, static_cast<std::int32_t>(content.size())));
        }
        QuorMmsOpenArg arg{};
        arg.intervalCode = 5;
        // This command's answer is not looked at; the record itself tells. If intervalCode still
        // holds the 5 set above, the call was refused and is noted as -8, otherwise as 0.
        h.Send(QuorCommandCode::OpenArgInit, &arg);
        results.emplace_back("OpenArgInit left the record", arg.intervalCode == 5 ? -8 : 0);
        // Two controls are tried because they can differ: inside the event callback the first is
        // refused with -8, while the second, a query, is answered.
        results.emplace_back("entering control", h.Control(handle, 0x10100400, 0));
        results.emplace_back("query control", h.Control(handle, 0x100006));
        results.emplace_back("EmuGetInfo", h.api.EmuGetInfo());
        results.emplace_back("EmuSetPath", h.api.EmuSetPath(h.fake.path, nullptr));
        const QuorMmsSystemParam param = StartBlock();
        results.emplace_back("SystemStart", h.api.SystemStart(&param, nullptr, nullptr, nullptr));
        results.emplace_back("SystemStop", h.api.SystemStop());
    }
};

} // namespace

TEST(QuorInterfaceThreads, InsideTheSizeCallbackEveryCallAnswersMinusEight)
{
    const Bytes content = GraphicsContent();
    Harness h;
    h.Ready();
    Reentry reentry;
    // The handle is written out because the Load that will return it is still running when the
    // callback is called. The check after the Load confirms that 992 was right.
    h.host.SetOnSize([&] { reentry.Run(h, 992); });
    const std::int32_t handle = h.Load(content);
    EXPECT_EQ(handle, 992);
    ASSERT_FALSE(reentry.results.empty());
    EXPECT_NE(reentry.thread, std::this_thread::get_id());
    // The interface lock is taken by the Load: even the queries answer -8.
    for (const auto& [what, result] : reentry.results) {
        EXPECT_EQ(result, -8) << what;
    }
    // The callback refers to reentry, which is destroyed before h, so it is taken out while both
    // still exist.
    h.host.SetOnSize(nullptr);
    EXPECT_EQ(h.Open(handle), 0) << "nothing was left half done";
    EXPECT_EQ(h.Close(handle), 0);
    EXPECT_EQ(h.Unload(handle), 0);
}

TEST(QuorInterfaceThreads, InsideTheEventCallbackOnThePlaybackThreadNothingWaits)
{
    const Bytes content = SoundAndGraphicsContent();
    Harness h;
    h.Ready();
    const std::int32_t handle = h.Load(content);
    ASSERT_EQ(h.Open(handle), 0);
    Reentry reentry;
    std::mutex lock;
    std::condition_variable changed;
    bool returned = false, done = false;
    // Runs on the playback thread and holds it until the test says that Standby has returned. Only
    // the first notice of kind 0 makes the calls; done keeps later ones from repeating them.
    h.host.SetOnEvent([&](std::int32_t kind) {
        std::unique_lock guard(lock);
        // The report may come while Standby is still on its way out.
        changed.wait(guard, [&] { return returned; });
        if (kind == 0 && !done) {
            reentry.Run(h, handle);
            done = true;
            changed.notify_all();
        }
    });
    ASSERT_EQ(h.Standby(handle), 0);
    {
        // Waiting outside the library leaves the interface lock free.
        std::unique_lock guard(lock);
        returned = true;
        changed.notify_all();
        // The wait gives up the mutex, which the callback needs to wake up and make its calls. It
        // ends once these are all recorded, so results can be read later without a race.
        changed.wait(guard, [&] { return done; });
    }
    EXPECT_EQ(h.WaitReady(handle, -1), 0);
    h.host.SetOnEvent(nullptr);
    const std::vector<HostEvent> events = h.host.EventRecords();
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.front().thread, std::this_thread::get_id());
    EXPECT_NE(events.front().thread, h.host.Sizes().front().thread) << "the playback thread, not the worker";
    // Three calls get through: EmuGetInfo, EmuSetPath and the state query, which answers 6. The
    // rest are refused with -8, although no host call is holding the interface lock.
    for (const auto& [what, result] : reentry.results) {
        if (what == "EmuGetInfo") {
            EXPECT_EQ(result, 0x05080006) << "the interface lock was free";
        } else if (what == "EmuSetPath") {
            EXPECT_EQ(result, 0);
        } else if (what == "query control") {
            EXPECT_EQ(result, 6) << "a library thread sees the play state busy";
        } else {
            EXPECT_EQ(result, -8) << what;
        }
    }
    EXPECT_EQ(h.StartPlay(handle), 0);
    EXPECT_EQ(h.Stop(handle), 0);
    EXPECT_EQ(h.Close(handle), 0);
    EXPECT_EQ(h.Unload(handle), 0);
}

// Both calls come from the test's thread, so it is the last argument that decides and not the real
// caller: false gives the play state 2, true gives 6, which is none of the states 0 to 4.
TEST(QuorInterfaceThreads, TheStateQueryFromALibraryThreadAnswersBusy)
{
    const Bytes content = GraphicsContent();
    Harness h;
    h.Ready();
    const std::int32_t handle = h.Load(content);
    ASSERT_EQ(h.Open(handle), 0);
    EXPECT_EQ(h.api.Player()->Control(handle, 0x100006, 0, false), 2);
    EXPECT_EQ(h.api.Player()->Control(handle, 0x100006, 0, true), 6);
}

TEST(QuorInterfaceThreads, TwoHostThreadsAreServedOneAfterTheOther)
{
    const Bytes content = SoundAndGraphicsContent();
    Harness h;
    h.Ready();
    constexpr int kRounds = 40;
    // Counts mismatches from both threads, each failed comparison adding 1, so that the check
    // itself can wait until both have been joined.
    std::atomic<int> wrong{0};
    std::thread loader([&] {
        for (int i = 0; i < kRounds; ++i) {
            const std::int32_t handle = h.Load(content, 2);
            wrong += handle != 2993;
            wrong += h.Unload(handle) != 0;
        }
    });
    std::thread controller([&] {
        for (int i = 0; i < kRounds; ++i) {
            const int code = 30 + i % 50;
            // Each round has an answer of its own: round 7 asks code 37 and expects 37007. An
            // answer meant for another round or for the loader would not match.
            wrong += h.Send(QuorCommandCode::DeviceControl, nullptr, code, i, 0, 0) != code * 1000 + i;
        }
    });
    loader.join();
    controller.join();
    EXPECT_EQ(wrong.load(), 0) << "each caller got its own command's result";
    EXPECT_FALSE(h.fake.state->overlapped.load());
    // A Load's three calls are never split by the other thread's.
    const std::vector<fakesound::Call> calls = h.fake.state->Calls();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].function == fakesound::kLoad) {
            // Keeps the two reads below inside the list, should a Load be recorded without its
            // followers.
            ASSERT_LT(i + 2, calls.size());
            EXPECT_EQ(calls[i + 1].function, fakesound::kControl);
            EXPECT_EQ(calls[i + 2].function, fakesound::kControl);
        }
    }
}

TEST(QuorInterfaceThreads, WaitReadyLooksWaitsAndTimesOutOnTheTimeSource)
{
    const Bytes content = GraphicsContent();
    Harness h;
    h.Ready();
    const std::int32_t handle = h.Load(content);
    ASSERT_EQ(h.Open(handle), 0);
    // The playback thread tells the host before it acknowledges: holding it there keeps the standby
    // unacknowledged.
    std::mutex lock;
    std::condition_variable changed;
    bool held = false, release = false;
    h.host.SetOnEvent([&](std::int32_t) {
        std::unique_lock guard(lock);
        held = true;
        changed.notify_all();
        changed.wait(guard, [&] { return release; });
    });
    ASSERT_EQ(h.Standby(handle), 0);
    {
        std::unique_lock guard(lock);
        // From here on the playback thread sits in the callback, so the standby is certain to be
        // outstanding for the next two waits.
        changed.wait(guard, [&] { return held; });
    }
    EXPECT_EQ(h.WaitReady(handle, 0), 1) << "looking only";
    std::thread advancer([&] {
        // The clock moves only when told to. Advancing before WaitReady has begun waiting would
        // leave its 50 counted from the later time, and nothing would move the clock again. The 49
        // alone is not enough; the last 1 reaches the limit.
        h.time.AwaitTimedWaiters(1);
        h.time.Advance(49);
        h.time.Advance(1);
    });
    EXPECT_EQ(h.WaitReady(handle, 50), 1) << "timed out";
    advancer.join();
    {
        std::lock_guard guard(lock);
        // It stays true, so a later notice passes through the callback without being held.
        release = true;
    }
    changed.notify_all();
    EXPECT_EQ(h.WaitReady(handle, -1), 0);
    EXPECT_EQ(h.WaitReady(handle, 0), 0) << "nothing outstanding";
    h.host.SetOnEvent(nullptr);
    EXPECT_EQ(h.Close(handle), 0);
}
