// Content run through its play states with the least playback thread.
#include "tests/quormmsemu/player/PlayerHarness.h"

using namespace playertest;

TEST(QuorPlayerFlow, OpenStandbyStartStopCloseUnload)
{
    const Bytes content = SoundAndGraphicsContent();
    Harness h;
    h.Ready();
    const std::int32_t handle = h.Load(content);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(h.State(), 1);
    ASSERT_EQ(h.Open(handle), 0);
    EXPECT_EQ(h.State(), 2);
    ASSERT_EQ(h.Standby(handle, 1, 0), 0);
    EXPECT_EQ(h.State(), 3);
    // Standby can return before the playback thread has called the host's event callback, so the
    // record is read only after waiting for one event.
    h.host.AwaitEvents(1);
    EXPECT_EQ(h.host.Events().front(), std::make_pair(0, 0)) << "ready";
    ASSERT_EQ(h.StartPlay(handle), 0);
    EXPECT_EQ(h.State(), 4);
    // Stop leads back to ready, not to opened; Close then goes from ready straight to loaded.
    ASSERT_EQ(h.Stop(handle), 0);
    EXPECT_EQ(h.State(), 3);
    ASSERT_EQ(h.Close(handle), 0);
    EXPECT_EQ(h.State(), 1);
    ASSERT_EQ(h.Unload(handle), 0);
    EXPECT_EQ(h.State(), 0);
}
