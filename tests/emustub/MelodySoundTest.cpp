// A melody of the stand-in with a sound part the test moves by hand, over a manual time source: the
// picture's clock follows the sound while more than half a second of it is left and runs on the timer
// after; each pass starts the sound again and follows it; a pause returns to the timer where the sound
// stands; content with sound and no graphics plays to its end.
#include "platform/emustub/EmuMelody.h"
#include "platform/emustub/EmuMelodySound.h"

#include "libs/quormmsemu/engine/QuorEngine.h"
#include "libs/quormmsemu/engine/QuorTimeSource.h"
#include "tests/quormmsemu/fixture/QuorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace emustub;
using namespace quorfixture;

namespace {

// The sound part: its position is what the test sets; its starts are counted.
class HandSound final : public EmuMelodySound {
public:
    explicit HandSound(std::int32_t length) : m_length(length) {}
    std::int32_t Start(std::int32_t fromMs) override
    {
        std::lock_guard guard(m_lock);
        m_starts.push_back(fromMs);
        m_position = fromMs;
        m_playing = true;
        return 0;
    }
    std::int32_t Stop() override
    {
        m_playing = false;
        return 0;
    }
    std::int32_t Seek(std::int32_t ms) override
    {
        m_position = ms;
        return 0;
    }
    std::int32_t Position() override { return m_position; }
    std::int32_t Length() override { return m_length; }

    void SetPosition(std::int32_t ms) { m_position = ms; }
    std::vector<std::int32_t> Starts()
    {
        std::lock_guard guard(m_lock);
        return m_starts;
    }
    bool Playing() const { return m_playing; }

private:
    const std::int32_t m_length;
    std::atomic<std::int32_t> m_position{0};
    std::atomic<bool> m_playing{false};
    std::mutex m_lock;
    std::vector<std::int32_t> m_starts;
};

// The factory hands out the one sound of the running test.
std::int32_t g_soundLength = 2000;
HandSound* g_sound = nullptr;
std::int32_t g_soundRate = -1;

std::unique_ptr<EmuMelodySound> MakeHandSound(const std::uint8_t*, std::size_t, std::int32_t rate)
{
    g_soundRate = rate;
    auto sound = std::make_unique<HandSound>(g_soundLength);
    g_sound = sound.get();
    return sound;
}

class Events {
public:
    static void Callback(void* context, std::int32_t event, std::int32_t)
    {
        auto* self = static_cast<Events*>(context);
        std::lock_guard guard(self->m_lock);
        self->m_events.push_back(event);
        self->m_changed.notify_all();
    }
    bool Await(std::int32_t event)
    {
        std::unique_lock guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(20), [&] {
            return std::find(m_events.begin(), m_events.end(), event) != m_events.end();
        });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::int32_t> m_events;
};

EmuStartBlock Block()
{
    EmuStartBlock block;
    block.screenSize[0] = block.displaySize[0] = 120;
    block.screenSize[1] = block.displaySize[1] = 130;
    block.samplingRate = 32000;
    return block;
}

// Score content without graphics.
Bytes SoundOnlyFile()
{
    return File({Cnti(0, 0x00), Chunk("MTR", 6, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
}

class MelodySound : public ::testing::Test {
protected:
    void SetUp() override
    {
        EmuSetMelodySoundFactory(&MakeHandSound);
        melody = std::make_unique<EmuMelody>(engine, Block(), EmuDisplayCallbacks{});
    }
    void TearDown() override
    {
        melody.reset();
        EmuSetMelodySoundFactory(nullptr);
        g_sound = nullptr;
        g_soundLength = 2000;
        g_soundRate = -1;
    }
    // Loads, opens and stands by at 0 (mode 1 one shot, 0 endless).
    void Ready(const Bytes& file, std::int32_t mode)
    {
        m_file = file;
        ASSERT_EQ(melody->Load(m_file.data(), static_cast<std::int32_t>(m_file.size()), false), 0);
        ASSERT_NE(g_sound, nullptr);
        TqpiOpenArg arg{};
        arg.eventCallback = &Events::Callback;
        arg.context = &events;
        arg.positionCell = &cell;
        ASSERT_EQ(melody->Open(arg), 0);
        ASSERT_EQ(melody->Standby(mode, 0), 0);
    }
    std::int32_t Position() { return melody->Control(kTqpiControlPosition, nullptr); }
    // Moves the manual time on once the playback thread waits for it.
    void Advance(std::int32_t ms)
    {
        time.AwaitTimedWaiters(1);
        time.Advance(ms);
    }
    // The sound moves while the thread waits for its time, then the time moves: the thread sees both.
    void AdvanceWithSound(std::int32_t ms, std::int32_t soundPosition)
    {
        time.AwaitTimedWaiters(1);
        g_sound->SetPosition(soundPosition);
        time.Advance(ms);
    }
    // Until the position reads `ms` (the thread answers the time it is woken for a moment later).
    bool PositionReaches(std::int32_t ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Position() < ms) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    quormms::QuorManualTimeSource time;
    quormms::QuorEngine engine{time};
    std::unique_ptr<EmuMelody> melody;
    Events events;
    std::int32_t cell = -1;

private:
    Bytes m_file;
};

} // namespace

TEST_F(MelodySound, TheClockFollowsTheSoundThenRunsOnTheTimerForItsLastHalfSecond)
{
    Ready(GraphicsFile(300), kTqpiStandbyOneShot);
    ASSERT_EQ(melody->Start(), 0);
    EXPECT_EQ(g_sound->Starts(), std::vector<std::int32_t>{0});

    g_sound->SetPosition(700);
    EXPECT_EQ(Position(), 700) << "the sound leads, the timer has not moved";
    time.Advance(200);
    EXPECT_EQ(Position(), 700) << "following, the timer alone moves nothing";
    g_sound->SetPosition(900);
    EXPECT_EQ(Position(), 900);

    // Past the sound check time (2000 - 500) the clock leaves the sound for the timer.
    AdvanceWithSound(700, 1600);
    ASSERT_TRUE(PositionReaches(1600));
    // Once the thread has taken the sound check the timer moves the clock, the sound standing still.
    int steps = 0;
    while (Position() == 1600 && steps++ < 100) {
        Advance(10);
    }
    const std::int32_t onTimer = Position();
    ASSERT_GT(onTimer, 1600);
    EXPECT_LE(onTimer, 1610);
    Advance(100);
    ASSERT_TRUE(PositionReaches(onTimer + 100));
    g_sound->SetPosition(1900);
    EXPECT_EQ(Position(), onTimer + 100) << "on the timer: the sound no longer leads";

    ASSERT_EQ(melody->Stop(), 0);
    EXPECT_FALSE(g_sound->Playing());
    EXPECT_EQ(cell, Position()) << "the pause reports where the clock stands";
}

TEST_F(MelodySound, EachPassStartsTheSoundAgainAndFollowsIt)
{
    Ready(GraphicsFile(300), kTqpiStandbyRepeat);
    ASSERT_EQ(melody->Start(), 0);
    AdvanceWithSound(1600, 1600);
    ASSERT_TRUE(PositionReaches(1600));
    // On the timer to the pass boundary at 3000.
    Advance(1400);
    ASSERT_TRUE(PositionReaches(3000));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (g_sound->Starts().size() < 2 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(g_sound->Starts(), (std::vector<std::int32_t>{0, 0}));
    // The second pass follows the sound from its own start (the timer stands at 3000).
    g_sound->SetPosition(400);
    EXPECT_TRUE(PositionReaches(3400));
    EXPECT_EQ(Position(), 3400);
    melody->Stop();
}

TEST_F(MelodySound, ASoundShorterThanHalfASecondIsNotFollowed)
{
    g_soundLength = 400;
    Ready(GraphicsFile(100), kTqpiStandbyOneShot);
    ASSERT_EQ(melody->Start(), 0);
    g_sound->SetPosition(300);
    EXPECT_EQ(Position(), 0) << "the timer leads";
    time.Advance(100);
    EXPECT_EQ(Position(), 100);
    melody->Stop();
}

TEST_F(MelodySound, SoundWithoutGraphicsPlaysToItsEnd)
{
    Ready(SoundOnlyFile(), kTqpiStandbyOneShot);
    EXPECT_EQ(g_soundRate, 32000) << "the sound plays at the initialisation record's rate";
    ASSERT_EQ(melody->Start(), 0);
    EXPECT_EQ(melody->Status(), kTqpiStatusPlaying);
    g_sound->SetPosition(1000);
    EXPECT_EQ(Position(), 1000);
    AdvanceWithSound(1700, 1700);
    ASSERT_TRUE(PositionReaches(1700));
    EXPECT_EQ(melody->Status(), kTqpiStatusPlaying);
    Advance(300);
    ASSERT_TRUE(events.Await(kTqpiEventEnd)) << "the end of the sound ends the play";
    EXPECT_EQ(melody->Status(), kTqpiStatusReady);
    EXPECT_FALSE(g_sound->Playing());
}
