// The playback thread over a manual time source: pass boundaries, repeats and the end as engine events,
// repositioning, images whose job is late or in time, and the threads ending in the middle of a decode.
#include "libs/quormmsemu/engine/QuorContent.h"
#include "libs/quormmsemu/engine/QuorEngine.h"
#include "libs/quormmsemu/engine/QuorTimeSource.h"
#include "tests/quormmsemu/engine/GraphicsHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace quormms;
using namespace quorfixture;
using namespace quorgraphics;

namespace playback {

// The engine's events and the frames it presents, each frame with the events sent before it.
class Recorder {
public:
    static void Event(void* user, std::int32_t event, std::int32_t argument)
    {
        auto* self = static_cast<Recorder*>(user);
        std::lock_guard guard(self->m_lock);
        self->m_events.emplace_back(event, argument);
        self->m_changed.notify_all();
    }
    static void Draw(void* user, void*, std::int32_t, std::int32_t, const std::int16_t* source, const std::int16_t*,
                     const std::uint16_t* pixels, std::int32_t width, std::int32_t height)
    {
        auto* self = static_cast<Recorder*>(user);
        std::lock_guard guard(self->m_lock);
        self->m_frames.emplace_back(pixels, pixels + std::size_t(width) * height);
        self->m_sources.push_back({source[0], source[1], source[2], source[3]});
        self->m_changed.notify_all();
    }
    QuorPresenter Presenter() { return {this, &Draw, nullptr}; }
    QuorEngineEventSink Sink() { return {this, &Event}; }

    // Waits until `event` has come `times` times (a test that waits in vain fails instead of hanging).
    void AwaitEvent(int event, int times = 1)
    {
        std::unique_lock guard(m_lock);
        const bool came = m_changed.wait_for(guard, std::chrono::seconds(30), [&] {
            return std::count_if(m_events.begin(), m_events.end(), [&](auto& e) { return e.first == event; }) >= times;
        });
        EXPECT_TRUE(came) << "event " << event << " x" << times;
    }
    std::vector<std::uint16_t> AwaitFrame(std::size_t count)
    {
        std::unique_lock guard(m_lock);
        const bool came = m_changed.wait_for(guard, std::chrono::seconds(30), [&] { return m_frames.size() >= count; });
        EXPECT_TRUE(came) << "frame " << count;
        return came ? m_frames[count - 1] : std::vector<std::uint16_t>{};
    }
    void AwaitKinds(std::initializer_list<int> kinds, std::size_t count)
    {
        std::unique_lock guard(m_lock);
        const bool came = m_changed.wait_for(guard, std::chrono::seconds(30), [&] {
            return static_cast<std::size_t>(std::count_if(m_events.begin(), m_events.end(), [&](auto& e) {
                       return std::find(kinds.begin(), kinds.end(), e.first) != kinds.end();
                   })) >= count;
        });
        EXPECT_TRUE(came) << count << " events";
    }
    // The events among the given kinds, in order.
    std::vector<std::pair<int, int>> Events(std::initializer_list<int> kinds)
    {
        std::lock_guard guard(m_lock);
        std::vector<std::pair<int, int>> out;
        for (const auto& e : m_events) {
            if (std::find(kinds.begin(), kinds.end(), e.first) != kinds.end()) {
                out.push_back(e);
            }
        }
        return out;
    }
    // The source rectangle ({x, y, width, height}) of that frame.
    std::array<std::int16_t, 4> Source(std::size_t index)
    {
        std::lock_guard guard(m_lock);
        return m_sources.at(index);
    }
    std::size_t Frames()
    {
        std::lock_guard guard(m_lock);
        return m_frames.size();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::pair<int, int>> m_events;
    std::vector<std::vector<std::uint16_t>> m_frames;
    std::vector<std::array<std::int16_t, 4>> m_sources;
};

inline QuorDisplaySettings Display40x30()
{
    QuorDisplaySettings display;
    display.workMemorySize = 256 * 1024;
    display.displayWidth = display.pictureWidth = display.screenWidth = 40;
    display.displayHeight = display.pictureHeight = display.screenHeight = 30;
    display.view = {0, 0, 40, 30};
    display.sizeKnown = true;
    return display;
}

// An engine over parsed content with a 40 x 30 display, its thread started and stood by at 0.
class Player {
public:
    explicit Player(const Bytes& file, std::uint32_t standby = 0x80000000u, std::int32_t repeatCount = -1,
                    const QuorImageDecoder& decoder = {&ProbeImage, &DecodeImageJob})
        : m_file(file)
    {
        ok = QuorParseContent(content, m_file.data(), std::int64_t(m_file.size()), -22, 7, false, {}) == 0;
        if (!ok) {
            return;
        }
        engine.SetDisplay(Display40x30());
        engine.SetPresenter(recorder.Presenter());
        engine.SetImageDecoder(decoder);
        EXPECT_EQ(engine.StartJobWorker(), 0);
        QuorEngineOpenArgs args;
        args.content = &content;
        args.events = recorder.Sink();
        args.loopLength = QuorContentGetDurationMs(content);
        args.soundLength = -1;
        ok = engine.Open(args) == 1;
        recorder.AwaitEvent(0);
        engine.SetLoopCount(repeatCount);
        EXPECT_EQ(engine.Standby(standby, 0), 0);
        recorder.AwaitEvent(2);
    }
    ~Player()
    {
        std::int32_t at = 0;
        engine.Stop(&at);
        engine.JoinPlayback();
        engine.StopJobWorker();
    }
    // Show and wait for its acknowledgement.
    void Show(int acknowledgements = 2)
    {
        EXPECT_EQ(engine.Show(), 0);
        recorder.AwaitEvent(2, acknowledgements);
        // Running, the thread waits for its next time: the clock may move on.
        time.AwaitTimedWaiters(1);
    }

    bool ok = false;
    QuorManualTimeSource time;
    Recorder recorder;
    QuorEngine engine{time};
    QuorContent content;

private:
    Bytes m_file;
};

} // namespace playback

using playback::Player;

TEST(QuorPlayback, PassBoundariesRepeatsAndTheEnd)
{
    struct Case {
        const char* what;
        std::uint8_t passes;
        std::int32_t repeatCount;
        std::int32_t advance; // ms, in steps of one pass
        std::vector<std::pair<int, int>> events;
    };
    const Case cases[] = {
        {"two passes: one boundary, then the end a unit before the second", 2, -1, 2000, {{3, 0}, {4, 0}}},
        {"endless: every boundary", 0, -1, 3000, {{3, 0}, {3, 0}, {3, 0}}},
        {"one repeat: the second boundary ends it", 0, 1, 2000, {{3, 0}, {7, 0}}},
        {"no repeat: the first boundary ends it", 0, 0, 1000, {{7, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player p(GraphicsFile(100), 0x80000000u | c.passes, c.repeatCount);
        ASSERT_TRUE(p.ok);
        p.Show();
        for (std::int32_t at = 1000; at <= c.advance; at += 1000) {
            if (at > 1000) {
                // The thread is waiting for its next time, not still at work, when the clock moves on.
                p.time.AwaitTimedWaiters(1);
            }
            p.time.Advance(1000);
            p.recorder.AwaitKinds({3, 4, 7}, static_cast<std::size_t>(at / 1000));
        }
        EXPECT_EQ(p.recorder.Events({3, 4, 7}), c.events);
        if (c.passes == 2) {
            EXPECT_EQ(p.engine.GetPosition(), 1990) << "held at the end";
        }
    }
}

TEST(QuorPlayback, SeekingBackRepositionsAndPausedFramesComeOnlyOnce)
{
    // A red rectangle from 500 ms: a seek back to 0 shows the picture without it again.
    const Bytes file = GraphicsContent(
        kBack, kParams, {}, Seq(0x10, {Var(50), ObjectEvent(0x40, 40, 0, 2, 2, Rectangle(5, 5, kRed)), Var(50)}));
    Player p(file);
    ASSERT_TRUE(p.ok);
    const std::vector<std::uint16_t> first = p.recorder.AwaitFrame(1);
    ASSERT_EQ(first.size(), 40u * 30u);
    EXPECT_EQ(first[2 * 40 + 2], C(kBack));
    std::int32_t at = -1;
    ASSERT_EQ(p.engine.Seek(600, &at), 0);
    const std::vector<std::uint16_t> second = p.recorder.AwaitFrame(2);
    EXPECT_EQ(second[2 * 40 + 2], C(kRed));
    p.recorder.AwaitEvent(2, 2);
    ASSERT_EQ(p.engine.Seek(0, &at), 0);
    const std::vector<std::uint16_t> third = p.recorder.AwaitFrame(3);
    EXPECT_EQ(third[2 * 40 + 2], C(kBack)) << "repositioned";
    p.recorder.AwaitEvent(2, 3);
    ASSERT_EQ(p.engine.Refresh(), 0);
    p.recorder.AwaitEvent(2, 4);
    EXPECT_EQ(p.recorder.Frames(), 3u) << "one frame surface: refresh shows nothing until the next frame";
}

namespace playback {

// Data starting "PNG" is an 8 x 6 image of 0x1234; decoding waits until released or aborted.
struct HeldDecoder {
    static inline std::atomic<bool> hold{true};
    static inline std::atomic<bool> entered{false};
    static int Probe(QuorImageInfo& info) { return ProbeFakePng(info); }
    static int Decode(const QuorImageJob& job)
    {
        entered = true;
        while (hold && job.abort->load() == 0) {
            std::this_thread::yield();
        }
        if (job.abort->load() != 0) {
            return -1;
        }
        std::fill_n(job.pixels, std::size_t(job.width) * job.height, std::uint16_t{0x1234});
        return 0;
    }
};

// The image comes at 3500 ms, beyond the look-ahead of 3000 ms from 0: standby is done (its first frame
// is ready) before the image's job starts, which the engine then begins as the next frame's due event.
Bytes HeldImageContent()
{
    const Bytes png{0x89, 'P', 'N', 'G', 1, 2, 3};
    return GraphicsContent(kBack, kParams, Chunk("Gimd", Chunk("Gig", 4, png)),
                           Seq(0x10, {Var(350), ObjectEvent(0x40, 40, 0, 2, 2, Record(3, {4})), Var(50)}));
}

int Count(const std::vector<std::uint16_t>& pixels, std::uint16_t value)
{
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), value));
}

} // namespace playback

TEST(QuorPlayback, ImageJobLateShowsThePlaceholderInTimeIsAdopted)
{
    for (const bool late : {true, false}) {
        SCOPED_TRACE(late ? "late" : "in time");
        playback::HeldDecoder::hold = true;
        playback::HeldDecoder::entered = false;
        Player p(playback::HeldImageContent(), 0x80000001u, -1,
                 {&playback::HeldDecoder::Probe, &playback::HeldDecoder::Decode});
        ASSERT_TRUE(p.ok);
        p.recorder.AwaitFrame(1);
        while (!playback::HeldDecoder::entered) {
            std::this_thread::yield();
        }
        if (!late) {
            playback::HeldDecoder::hold = false;
            while (p.engine.Jobs().JobState() == 1) {
                std::this_thread::yield();
            }
        }
        p.Show();
        p.time.Advance(3600);
        const std::vector<std::uint16_t> shown = p.recorder.AwaitFrame(2);
        if (late) {
            EXPECT_EQ(playback::Count(shown, 0x1234), 0);
            EXPECT_EQ(shown[2 * 40 + 2], C(0x92)) << "the placeholder's frame";
        } else {
            EXPECT_EQ(playback::Count(shown, 0x1234), 8 * 6);
        }
    }
}

TEST(QuorPlayback, StopInTheMiddleOfADecodeEndsBothThreads)
{
    playback::HeldDecoder::hold = true;
    playback::HeldDecoder::entered = false;
    auto p = std::make_unique<Player>(playback::HeldImageContent(), 0x80000001u, -1,
                                      QuorImageDecoder{&playback::HeldDecoder::Probe, &playback::HeldDecoder::Decode});
    ASSERT_TRUE(p->ok);
    while (!playback::HeldDecoder::entered) {
        std::this_thread::yield();
    }
    p.reset(); // stop, join the playback thread, end the job worker: the held decode is aborted
    EXPECT_TRUE(playback::HeldDecoder::hold.load());
}

TEST(QuorPlayback, AViewChangedWhilePlayingReachesTheNextFrame)
{
    const Bytes file = GraphicsContent(
        kBack, kParams, {}, Seq(0x10, {Var(50), ObjectEvent(0x40, 40, 0, 2, 2, Rectangle(5, 5, kRed)), Var(50)}));
    Player p(file);
    ASSERT_TRUE(p.ok);
    p.recorder.AwaitFrame(1);
    EXPECT_EQ(p.recorder.Source(0), (std::array<std::int16_t, 4>{0, 0, 40, 30}));
    EXPECT_EQ(p.engine.SetView({4, 2, 20, 10}, 0, 0), 0);
    std::int32_t at = -1;
    ASSERT_EQ(p.engine.Seek(600, &at), 0);
    p.recorder.AwaitFrame(2);
    EXPECT_EQ(p.recorder.Source(1), (std::array<std::int16_t, 4>{4, 2, 20, 10}));
}

namespace playback {

// The process's CPU time in ms.
double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A sound whose position stands still: a clock that follows it never reaches its next time.
std::int32_t StalledSound(void*)
{
    return 20;
}

} // namespace playback

TEST(QuorPlayback, TheThreadRestsWhileItPlaysAndAfterTheEnd)
{
    // A rectangle that moves for the whole 800 ms pass: a frame every step, then the end holds.
    const Bytes move = Record(0x84, Join({Var(0), Var(1), ShortNum(30), ShortNum(20), Var(80)}));
    const Bytes file = GraphicsContent(
        kBack, kParams, {}, Seq(0x10, {Var(0), ObjectEvent(0x40, 80, 0, 0, 0, Join({Rectangle(4, 4, kRed), move})), Var(80)}));
    struct Case {
        const char* what;
        bool followStalledSound;
    };
    for (const Case c : {Case{"on the timer", false}, Case{"following a sound that stands still", true}}) {
        SCOPED_TRACE(c.what);
        QuorContent content;
        ASSERT_EQ(QuorParseContent(content, file.data(), std::int64_t(file.size()), -22, 7, false, {}), 0);
        playback::Recorder recorder;
        QuorEngine engine(QuorSteadyTime());
        engine.SetDisplay(playback::Display40x30());
        engine.SetPresenter(recorder.Presenter());
        if (c.followStalledSound) {
            engine.SetSoundPosition({nullptr, &playback::StalledSound});
        }
        QuorEngineOpenArgs args;
        args.content = &content;
        args.events = recorder.Sink();
        args.loopLength = QuorContentGetDurationMs(content);
        args.soundLength = c.followStalledSound ? args.loopLength : -1;
        ASSERT_EQ(engine.Open(args), 1);
        recorder.AwaitEvent(0);
        ASSERT_EQ(engine.Standby(0x80000001u, 0), 0);
        recorder.AwaitEvent(2);
        if (c.followStalledSound) {
            engine.Sync(2, args.loopLength);
        }
        const double cpuBefore = playback::ProcessCpuMs();
        const auto wallBefore = std::chrono::steady_clock::now();
        ASSERT_EQ(engine.Show(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const double cpu = playback::ProcessCpuMs() - cpuBefore;
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallBefore).count();
        const std::size_t frames = recorder.Frames();
        std::int32_t at = 0;
        engine.Stop(&at);
        engine.JoinPlayback();
        // A thread that spins takes the whole wall time; one that rests takes a small part of it.
        EXPECT_LT(cpu, wall * 0.25) << frames << " frames";
        if (!c.followStalledSound) {
            // At most one frame per 100 ms step while the rectangle moves, none after the end.
            EXPECT_GE(frames, 4u);
            EXPECT_LE(frames, 11u);
            EXPECT_EQ(recorder.Events({4}).size(), 1u) << "the end came";
        } else {
            EXPECT_LE(frames, 3u) << "the clock stands with the sound";
        }
    }
}
