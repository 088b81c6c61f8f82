// The stand-in's melody of kind 11 as the AAC Information dialog plays it: ADTS bytes measured and
// played for their length, the end told as event 2, other bytes refused.
#include "sound/KelAacPreview.h"
#include "terminal/emulator/KelEmulatorLibrary.h"
#include "tests/support/AdtsFrames.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Drives an AAC melody through the emulator library from load to unload and checks how playback
// ends. The fixture brings the library up and down around each test. A test then loads prepared
// bytes, fills an open argument, opens, puts the melody on standby and starts it. The end arrives
// through a callback that leaves its traces in two atomics, which the test body polls or compares.
std::atomic<int> g_ends{0};
std::atomic<void*> g_endContext{nullptr};

void OnPreviewEvent(void* context, std::int32_t event, std::int32_t)
{
    // The context is stored before the count rises, so a loop that sees g_ends leave zero can
    // already read the matching context.
    if (event == 2) {
        g_endContext = context;
        ++g_ends;
    }
}

class AacPreviewMelodyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry->SetLibraryFolder(VOSK_TEST_LIBRARY_DIR);
        ASSERT_TRUE(library.LoadEmulator());
        const auto record = KelAacPreviewInitRecord(0);
        ASSERT_GE(library.EmuInitialize(0, record.data(), nullptr, nullptr, nullptr, 0), 0);
        ASSERT_GE(library.Initialize(), 0);
        // The counter is a global shared by the tests of this process, so an end counted in one
        // test must not carry into the next.
        g_ends = 0;
    }
    void TearDown() override
    {
        // gtest calls this even when an ASSERT in SetUp failed. The order mirrors SetUp, and the
        // library is freed last because the two calls before it go through it.
        library.Terminate();
        library.EmuTerminate();
        library.Free();
    }
    std::int32_t Status(std::int32_t handle)
    {
        return library.MelodyControl(handle, kKelMelodyControlStatus, nullptr);
    }

    KelRegistryOverlay registry;
    KelEmulatorLibrary library;
};

TEST_F(AacPreviewMelodyTest, PlaysForTheLengthOfItsFramesAndTellsTheEnd)
{
    // 8 frames of 1024 samples at 44.1 kHz: about 186 ms.
    KelAacPreviewBuffer buffer;
    ASSERT_TRUE(KelPrepareAacPreview(MakeAdtsFrames(8, 4, 2, 32), buffer));
    const std::int32_t handle = library.MelodyLoad(
        buffer.bytes.data(), static_cast<std::int32_t>(buffer.bytes.size()), kKelAacMelodyKind, 0);
    ASSERT_GT(handle, 0);
    TqpiOpenArg arg{};
    ASSERT_EQ(library.MelodyOpenArgInit(&arg), 0);
    arg.eventCallback = &OnPreviewEvent;
    // The handle serves as a recognisable non-null value, so the later comparison shows that the
    // callback got this very context.
    arg.context = reinterpret_cast<void*>(static_cast<std::intptr_t>(handle));
    arg.doubleBuffer = 1;
    ASSERT_EQ(library.MelodyOpen(handle, &arg), 0);
    std::int32_t payload[2] = {2, buffer.payloadSize};
    EXPECT_EQ(library.MelodyControl(handle, kKelAacControlPayload, payload), 0);
    EXPECT_EQ(library.MelodyStandby(handle, 1, 0), 0);
    std::int32_t once = 1;
    EXPECT_EQ(library.MelodyControl(handle, kKelAacControlRepeat, &once), 0);
    std::int32_t volume = 127;
    EXPECT_EQ(library.MelodyControl(handle, kKelAacControlVolume, &volume), 0);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(library.MelodyStart(handle), 0);
    EXPECT_EQ(Status(handle), kKelMelodyStatusPlaying);
    // The three second limit turns a missing end event into a failed count below instead of a test
    // that hangs.
    while (g_ends == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(g_ends, 1);
    // 8 * 1024 / 44100 is about 186 ms, so 150 ms leaves some slack for timing yet still catches
    // an end told at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_EQ(g_endContext.load(), arg.context);
    EXPECT_NE(Status(handle), kKelMelodyStatusPlaying);
    EXPECT_EQ(library.MelodyClose(handle), 0);
    EXPECT_EQ(library.MelodyUnload(handle), 0);
}

TEST_F(AacPreviewMelodyTest, AStoppedPreviewTellsNoEndAndOtherBytesAreRefused)
{
    KelAacPreviewBuffer buffer;
    // 400 frames of 1024 samples at 44.1 kHz last about 9.3 s, so the stop comes long before the
    // natural end.
    ASSERT_TRUE(KelPrepareAacPreview(MakeAdtsFrames(400, 4, 2, 32), buffer));
    const std::int32_t handle = library.MelodyLoad(
        buffer.bytes.data(), static_cast<std::int32_t>(buffer.bytes.size()), kKelAacMelodyKind, 0);
    ASSERT_GT(handle, 0);
    TqpiOpenArg arg{};
    library.MelodyOpenArgInit(&arg);
    arg.eventCallback = &OnPreviewEvent;
    library.MelodyOpen(handle, &arg);
    library.MelodyStandby(handle, 1, 0);
    library.MelodyStart(handle);
    EXPECT_EQ(library.MelodyStop(handle), 0);
    EXPECT_EQ(Status(handle), 3);
    EXPECT_EQ(g_ends, 0);
    library.MelodyClose(handle);
    EXPECT_EQ(library.MelodyUnload(handle), 0);

    // An ADTS frame starts with a sync word whose first byte is 0xFF, and a run of 0x5A holds
    // none.
    const std::vector<std::uint8_t> noise(4096, 0x5A);
    EXPECT_LT(library.MelodyLoad(noise.data(), static_cast<std::int32_t>(noise.size()), kKelAacMelodyKind, 0),
              0);
}

} // namespace
