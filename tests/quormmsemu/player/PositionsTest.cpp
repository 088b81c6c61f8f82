// Where a position falls within its pass, where the sound stands, the last position of all repeats,
// and the positions the host's position cell is given.
#include "libs/quormmsemu/QuorPlayPositions.h"
#include "tests/quormmsemu/player/PlayerHarness.h"

using namespace playertest;
using namespace quormms;

TEST(QuorPositions, PassPosition)
{
    struct Case {
        std::int32_t position, loop, repeat, result;
    };
    const Case cases[] = {
        {0, 1000, 1, 0},       {-5, 1000, 1, -5},     {700, 0, 1, 700},
        {700, 1000, 1, 700},   {1000, 1000, 2, 1000}, {1500, 1000, 2, 500},
        {2500, 1000, 2, 1000}, {2500, 1000, 3, 500},  {2147483647, 1000, 0x7FFFFFFF, 647},
        // Held at the pass's end until the boundary is reported.
        {1200, 1000, 1, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " " + std::to_string(c.loop) + " " +
                     std::to_string(c.repeat));
        EXPECT_EQ(QuorPassPosition(c.position, c.loop, c.repeat), c.result);
    }
}

TEST(QuorPositions, SoundPosition)
{
    struct Case {
        std::int32_t position, end, loop, sound, result;
    };
    const Case cases[] = {
        {1999, 1999, 1000, 800, -1}, {2500, 1999, 1000, 800, -1}, {500, 1999, 1000, 800, 500},
        {799, 1999, 1000, 800, 799}, {800, 1999, 1000, 800, -1},  {1500, 1999, 1000, 800, 500},
        {0, 1999, 1000, 0, 0},       {1, 1999, 1000, 0, -1},      {-3, 1999, 1000, 800, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " " + std::to_string(c.sound));
        EXPECT_EQ(QuorSoundPositionOf(c.position, c.end, c.loop, c.sound), c.result);
    }
}

TEST(QuorPositions, EndPosition)
{
    struct Case {
        std::uint8_t passes;
        std::int32_t loop, result;
    };
    const Case cases[] = {
        {1, 1000, 999},      {2, 1000, 1999},
        {255, 1000, 254999}, {0, 1000, (2147483647 / 1000 - 1) * 1000 - 1},
        {0, 0x7FFFFFFF, -1}, {255, 0x7FFFFFFF, 0x7FFFFFFF}, // held at the largest position
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.passes) + " " + std::to_string(c.loop));
        EXPECT_EQ(QuorEndPosition(c.passes, c.loop), c.result);
    }
}

TEST(QuorPositions, ThePositionCellFollowsTheClock)
{
    struct Case {
        const char* what;
        std::int32_t clockAnswer; // of device control 11
        std::int32_t start, advance;
        bool passBoundary; // the playback thread reports the boundary it passes
        std::int32_t stopped;
    };
    const Case cases[] = {
        {"uncorrected", 0, 200, 300, false, 500},
        {"a failure code corrects nothing", -8, 200, 300, false, 500},
        // 2 * floor(8 * 0x900 / 9) = 4096: 1/16 faster.
        {"corrected", 0x1200, 200, 320, false, 540},
        {"into the second pass", 0, 900, 300, true, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes content = GraphicsContent(100);
        Harness h;
        ASSERT_EQ(h.Start(), 1);
        h.fake.state->clockAnswer = c.clockAnswer;
        ASSERT_EQ(h.Initialize(), 0);
        const std::int32_t handle = h.Load(content);
        ASSERT_EQ(h.Open(handle), 0);
        ASSERT_EQ(h.Standby(handle, 2, c.start), 0);
        ASSERT_EQ(h.WaitReady(handle, -1), 0);
        ASSERT_EQ(h.Stop(handle), 0) << "ready: only the position";
        EXPECT_EQ(h.positionCell, c.start);
        ASSERT_EQ(h.StartPlay(handle), 0);
        const std::size_t before = h.host.Events().size();
        // The playback thread waits for its next time before the clock moves on.
        h.time.AwaitTimedWaiters(1);
        h.time.Advance(c.advance);
        if (c.passBoundary) {
            h.host.AwaitEvents(before + 1);
            EXPECT_EQ(h.host.Events().back(), std::make_pair(1, 0));
        }
        ASSERT_EQ(h.Stop(handle), 0);
        EXPECT_EQ(h.positionCell, c.stopped);
        h.positionCell = -1;
        ASSERT_EQ(h.Close(handle), 0);
        EXPECT_EQ(h.positionCell, c.stopped);
    }
}

TEST(QuorPositions, StandbyAndSeekKeepInsideTheRepeats)
{
    // The content outlives the library that plays it.
    const Bytes content = GraphicsContent(100);
    Harness h;
    h.Ready();
    const std::int32_t handle = h.Load(content);
    ASSERT_EQ(h.Open(handle), 0);
    // Endless, from -1: the start becomes the end position, which the engine holds a unit earlier.
    ASSERT_EQ(h.Standby(handle, 0, -1), 0);
    ASSERT_EQ(h.WaitReady(handle, -1), 0);
    ASSERT_EQ(h.Stop(handle), 0);
    EXPECT_EQ(h.positionCell, 990);
    ASSERT_EQ(h.Close(handle), 0);
    ASSERT_EQ(h.Open(handle), 0);
    ASSERT_EQ(h.Standby(handle, 2, 0), 0);
    struct Case {
        std::int32_t to, result, cell;
    };
    // Two passes of 1000 ms: the end position is 1999, the engine's end 1990.
    const Case cases[] = {{1250, 0, 250}, {5000, 0, 990}, {-1, 0, 990}, {0, 0, 0}, {1000, 0, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        EXPECT_EQ(h.Seek(handle, c.to), c.result);
        EXPECT_EQ(h.positionCell, c.cell);
    }
}
