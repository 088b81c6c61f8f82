// The message emulator library over the stand-in's sound calls, and the melody's sound part with the
// WAV code set, as a user would hear it.
#include "EmuTestContent.h"

#include "libs/quormmsemu/QuorMms.h"
#include "platform/emusound/EmuMelodySound.h"
#include "platform/emustub/TqSoundApi.h"
#include "platform/emustub/TqpiApi.h"
#include "platform/emustub/TqpiSoundControl.h"
#include "tests/quormmsemu/fixture/QuorHostFixture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

using namespace emutest;

namespace {

// Runs during static initialization, before any test loads a library that could read the variable.
// The final 1 overwrites a value already set, and the test asserts that the call succeeded.
const bool kNullSinkForHost = [] { return setenv("VOSK_EMU_SOUND_OUTPUT", "null", 1) == 0; }();

struct Library {
    // Null when dlopen failed. Check it before Get: glibc takes a null handle as RTLD_DEFAULT and
    // would search the whole process instead.
    void* handle = nullptr;
    explicit Library(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~Library()
    {
        if (handle) {
            dlclose(handle);
        }
    }
    template <typename F>
    F Get(const char* name) const
    {
        return reinterpret_cast<F>(dlsym(handle, name));
    }
};

// Declares a local named like the function, with its type taken from the header's declaration.
// decltype does not evaluate its operand, so the test needs no link to the library; a variable
// called quor must be in scope.
#define QUOR_FN(name) auto name = quor.Get<decltype(&QuorMms_##name)>("QuorMms_" #name)

// Tests the condition before the clock, so a condition that already holds returns true at once.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

TEST(EmuHost, TheMessageEmulatorLibraryPlaysContentSoundThroughTheStandIn)
{
    ASSERT_TRUE(kNullSinkForHost);
    Library quor(VOSK_TEST_QUORMMS_LIBRARY);
    ASSERT_NE(quor.handle, nullptr) << dlerror();
    // The library the player binds, seen from here: one instance made at Initialize, files from 1.
    Library standIn(VOSK_TEST_STAND_IN);
    ASSERT_NE(standIn.handle, nullptr) << dlerror();
    // Control code 6 asks for a file's state in instance 1: here 1 after Load, 2 after Open, 3
    // after Standby and 4 after Start. dlopen of a file that is already loaded returns the same
    // copy, so this sees the player's own state.
    auto soundState = [&](std::int32_t id) {
        auto control = standIn.Get<TqSoundControlFn>("TqSound_Control");
        return control(1, id, 6, 0, 0);
    };
    auto start = quor.Get<decltype(&winQuorMms_SystemStart)>("winQuorMms_SystemStart");
    auto stopSystem = quor.Get<decltype(&winQuorMms_SystemStop)>("winQuorMms_SystemStop");
    QUOR_FN(EmuSetPath);
    QUOR_FN(Initialize);
    QUOR_FN(Load);
    QUOR_FN(Unload);
    QUOR_FN(OpenArgInit);
    QUOR_FN(Open);
    QUOR_FN(Standby);
    QUOR_FN(Start);
    QUOR_FN(Stop);
    QUOR_FN(Close);
    ASSERT_TRUE(start && stopSystem && EmuSetPath && Initialize && Load && Unload && OpenArgInit && Open &&
                Standby && Start && Stop && Close);
    ASSERT_EQ(EmuSetPath(0, VOSK_TEST_STAND_IN, nullptr), 0);
    const QuorMmsSystemParam param = quorfixture::StartBlock();
    // Success is 1 for this call, but 0 for the calls around it.
    ASSERT_EQ(start(&param, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(Initialize(), 0);

    // A score of 1000 ms and no graphics: the handle is the length's bits 4-14 and slot 0.
    StandardScore s;
    s.Note(0, 0, 69, 100, 1000);
    s.End(1000);
    const Bytes content = StandardFile(s);
    const std::int32_t handle = Load(content.data(), static_cast<std::int32_t>(content.size()), 0);
    // 1000 is 0x3E8; the mask clears its low four bits, which leaves 0x3E0, so the handle is 992.
    EXPECT_EQ(handle, (1000 & 0x7FF0) + 0);
    EXPECT_EQ(soundState(1), 1);
    QuorMmsOpenArg arg;
    OpenArgInit(&arg);
    ASSERT_EQ(Open(handle, &arg), 0);
    EXPECT_EQ(soundState(1), 2);
    ASSERT_EQ(Standby(handle, 1, 0), 0);
    EXPECT_EQ(soundState(1), 3);
    ASSERT_EQ(Start(handle), 0);
    EXPECT_EQ(soundState(1), 4);
    // Well inside the 1000 ms note, so Stop meets a sound that is still playing.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(Stop(handle), 0);
    EXPECT_EQ(soundState(1), 3);
    EXPECT_EQ(Close(handle), 0);
    EXPECT_EQ(soundState(1), 1);
    EXPECT_EQ(Unload(handle), 0);

    // Content without a sound part loads and plays its graphics.
    const Bytes pictures = quorfixture::GraphicsFile(50);
    const std::int32_t graphics = Load(pictures.data(), static_cast<std::int32_t>(pictures.size()), 0);
    ASSERT_GE(graphics, 0);
    ASSERT_EQ(Open(graphics, &arg), 0);
    ASSERT_EQ(Standby(graphics, 1, 0), 0);
    EXPECT_EQ(Start(graphics), 0);
    EXPECT_EQ(Close(graphics), 0);
    EXPECT_EQ(Unload(graphics), 0);
    EXPECT_EQ(stopSystem(), 0);
}

TEST(EmuHost, WithTheWavCodeSetTheMelodySoundIsCapturedOnThePlayClock)
{
    const std::string path = ::testing::TempDir() + "emusound-capture.wav";
    // Starts at -1 so that the 0 expected below must have been written by the call.
    std::int32_t answer = -1;
    ASSERT_TRUE(TqpiSoundDeviceControl(kTqpiDeviceRenderWav, path.c_str(), answer));
    EXPECT_EQ(answer, 0);
    ASSERT_TRUE(TqpiSoundDeviceControl(kTqpiDeviceSoundOutput, nullptr, answer));
    EXPECT_EQ(answer & 1, 0) << "no device is wanted in the tests";
    EXPECT_FALSE(TqpiSoundDeviceControl(0x10001, nullptr, answer)) << "the library's own codes pass";
    {
        // The inner scope destroys the sound before the capture is ended and its file is read.
        emusound::MelodySound sound(22050);
        StandardScore s;
        s.Note(0, 0, 69, 100, 400);
        s.End(400);
        const Bytes content = StandardFile(s);
        ASSERT_EQ(sound.Load(content.data(), static_cast<std::int32_t>(content.size())), 0);
        EXPECT_EQ(sound.LengthMs(), 400);
        // Atomic because the handler adds to it while this thread is polling in WaitUntil.
        std::atomic<int> ends{0};
        sound.SetEndHandler([&] { ++ends; });
        sound.SetVolume(127);
        sound.SetRepeat(1);
        sound.Start();
        ASSERT_TRUE(WaitUntil([&] { return ends.load() == 1; }));
        EXPECT_EQ(sound.PositionMs(), 400);
    }
    // A null path ends the capture, which has to happen before the file is opened below.
    ASSERT_TRUE(TqpiSoundDeviceControl(kTqpiDeviceRenderWav, nullptr, answer));
    const Bytes none = quorfixture::GraphicsFile();
    // -3 answers content that has no sound part, -16 bytes that are not content at all.
    EXPECT_EQ(emusound::MelodySound(22050).Load(none.data(), static_cast<std::int32_t>(none.size())), -3);
    EXPECT_EQ(emusound::MelodySound(22050).Load("MMMX", 4), -16);
    std::ifstream file(path, std::ios::binary);
    const Bytes wav((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A plain PCM WAV header takes 44 bytes, so more than that means samples were written.
    ASSERT_GT(wav.size(), 44u);
    std::vector<std::int16_t> frames((wav.size() - 44) / 2);
    std::memcpy(frames.data(), wav.data() + 44, frames.size() * 2);
    // The file holds the silence before the start too; the note is in it at its pitch.
    double best = 0;
    std::size_t at = 0;
    // Looks for the loudest stretch: windows of 4410 frames (200 ms) every 2205 frames (100 ms).
    // The note lasts 400 ms, so at least one window lies wholly inside it, wherever the capture
    // began.
    for (std::size_t i = 0; i + 4410 < frames.size() / 2; i += 2205) {
        const double r = Rms(Channel(frames, 0, i, 4410));
        if (r > best) {
            best = r;
            at = i;
        }
    }
    // A silent capture leaves best at 0 and stops here, before the pitch is measured on nothing.
    ASSERT_GT(best, 0.01);
    EXPECT_TRUE(PeaksAt(Channel(frames, 0, at, 4410), KeyHz(69), 22050));
    std::remove(path.c_str());
}
