// The stand-in library's sound calls, loaded as the programs load it: the TqSound_ calls of the message
// emulator library and of the voice library, and the stream calls of the audio page's preview.
#include "EmuTestContent.h"

#include "platform/emustub/TqSoundApi.h"
#include "platform/emustub/TqpiApi.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace emutest;

namespace {

// No test plays through the machine's speakers.
const bool kNullSink = [] { return setenv("VOSK_EMU_SOUND_OUTPUT", "null", 1) == 0; }();

// Opens the library on construction and closes it at the end of the test. The handle is null after
// a failure, so each test checks it before the first Get.
struct StandIn {
    void* handle = dlopen(VOSK_TEST_STAND_IN, RTLD_NOW | RTLD_LOCAL);
    ~StandIn()
    {
        if (handle) {
            dlclose(handle);
        }
    }
    template <typename F>
    F Get(const char* name) const
    {
        // dlsym knows nothing of types: F has to match the real function, and a missing name gives
        // null, which the tests assert against.
        return reinterpret_cast<F>(dlsym(handle, name));
    }
};

// The events that reach a callback, with a wait for one of them.
struct Events {
    // Guards seen, which the callback fills while the test is waiting.
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<int> seen;
    void Add(int e)
    {
        std::lock_guard guard(lock);
        seen.push_back(e);
        arrived.notify_all();
    }
    bool WaitFor(int e, int timeoutMs = 5000)
    {
        std::unique_lock guard(lock);
        // Searches the whole list and not just new arrivals, so an event that came before the wait
        // began is still found. For the same reason a test clears the list before a play; an end
        // left from an earlier one would satisfy the wait at once.
        return arrived.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                [&] { return std::find(seen.begin(), seen.end(), e) != seen.end(); });
    }
};

// Global because the sound callback receives nothing but the event, with no pointer through which
// it could find its list.
Events g_soundEvents;
Events g_streamEvents;

std::int32_t SoundEvent(std::uint8_t e)
{
    g_soundEvents.Add(e);
    return 0;
}

void StreamEvent(void* context, std::int32_t e, std::int32_t)
{
    // The pointer given to the open call must come back unchanged with each event.
    EXPECT_EQ(context, &g_streamEvents);
    g_streamEvents.Add(e);
}

Bytes ScoreOf(std::uint32_t lengthMs)
{
    StandardScore s;
    s.Note(0, 0, 69, 100, lengthMs);
    s.End(lengthMs);
    return StandardFile(s);
}

// Applied by TQSOUND_ENTRY_POINTS to each name and type in its list, giving the test one local per
// entry point. It needs a StandIn called in; maybe_unused covers the entries a test does not call.
#define SOUND_FN(name, type) [[maybe_unused]] auto name = in.Get<type>("TqSound_" #name);

} // namespace

TEST(EmuStandIn, ContentSoundAnswersTheMessageEmulatorLibrarysCalls)
{
    ASSERT_TRUE(kNullSink);
    StandIn in;
    ASSERT_NE(in.handle, nullptr) << dlerror();
    TQSOUND_ENTRY_POINTS(SOUND_FN)
    ASSERT_TRUE(Initialize && Create && Load && Open && Standby && Start && Stop && Close && Unload && Control &&
                DeviceControl && DeviceControlEx && Delete && Seek);
    EXPECT_EQ(Initialize(), 0);
    EXPECT_EQ(DeviceControl(11, 0, 0, 0), 0) << "no clock correction";
    EXPECT_EQ(DeviceControlEx(1, 2, 3), 0);
    const std::int32_t instance = Create(1);
    ASSERT_GE(instance, 0);

    const Bytes junk{'n', 'o', 't', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't'};
    // The same answers as the melody sound's Load: -16 for bytes that are not content and -3 for
    // content without sound.
    EXPECT_EQ(Load(instance, junk.data(), static_cast<std::int32_t>(junk.size()), 0, nullptr, 0), -16);
    const Bytes silentContent = quorfixture::GraphicsFile();
    EXPECT_EQ(Load(instance, silentContent.data(), static_cast<std::int32_t>(silentContent.size()), 0, nullptr, 0), -3);

    const Bytes content = ScoreOf(300);
    // Cleared without the lock, which is in order just while no play is running that could call
    // Add.
    g_soundEvents.seen.clear();
    const std::int32_t id = Load(instance, content.data(), static_cast<std::int32_t>(content.size()), 0, &SoundEvent, 0);
    ASSERT_GE(id, 0);
    // Control code 5 gives the length in milliseconds, 4 the position and 6 the state.
    EXPECT_EQ(Control(instance, id, 5, 0, 0), 300);
    EXPECT_EQ(Control(instance, id, 32, 0, 0), -1) << "no extended feature";
    for (int accepted : {1, 13, 27, 31}) {
        EXPECT_EQ(Control(instance, id, accepted, 100, 0), 0) << accepted;
    }
    // The states of control 6 through a play to its end.
    EXPECT_EQ(Control(instance, id, 6, 0, 0), 1);
    // The file is loaded but neither opened nor on standby, so Start must refuse it with a
    // negative answer.
    EXPECT_LT(Start(instance, id, 0, 0), 0) << "not ready";
    EXPECT_EQ(Open(instance, id, 0, 0), 0);
    EXPECT_EQ(Control(instance, id, 6, 0, 0), 2);
    EXPECT_EQ(Standby(instance, id, 0), 0);
    EXPECT_EQ(Control(instance, id, 6, 0, 0), 3);
    EXPECT_EQ(Seek(instance, id, 100, 0, 0), 0);
    EXPECT_EQ(Control(instance, id, 4, 0, 0), 100);
    // Taken before Start, so the time measured cannot come out shorter than the play itself.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Start(instance, id, 0, 0), 0);
    EXPECT_EQ(Control(instance, id, 6, 0, 0), 4);
    ASSERT_TRUE(g_soundEvents.WaitFor(kTqSoundEventEnd));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    // The seek to 100 leaves 200 ms of the 300; the bound allows 10 ms less. A sink that dropped
    // its samples at once would end far too early.
    EXPECT_GE(took.count(), 190) << "the null sink plays on the steady clock";
    // Content sound falls back to ready by itself at its end, while its position stays at the full
    // length. A voice sound, tested below, stays in an ended state until Stop.
    EXPECT_EQ(Control(instance, id, 6, 0, 0), 3);
    EXPECT_EQ(Control(instance, id, 4, 0, 0), 300);
    EXPECT_EQ(Close(instance, id, 0), 0);
    EXPECT_EQ(Control(instance, id, 6, 0, 0), 1);
    EXPECT_EQ(Unload(instance, id, 0), 0);
    // The id was given up by the first Unload, so a second one is refused.
    EXPECT_EQ(Unload(instance, id, 0), -1);
    EXPECT_EQ(Delete(instance), 0);
    EXPECT_EQ(Terminate(), 0);
}

TEST(EmuStandIn, AVoiceSoundWalksItsStatusesAndEndsWith127)
{
    StandIn in;
    ASSERT_NE(in.handle, nullptr) << dlerror();
    TQSOUND_ENTRY_POINTS(SOUND_FN)
    auto EmuInitialize = in.Get<TqSoundEmuInitializeFn>("TqSound_EmuInitialize");
    auto EmuTerminate = in.Get<TqSoundEmuTerminateFn>("TqSound_EmuTerminate");
    auto GetEmuInfo = in.Get<TqSoundGetEmuInfoFn>("TqSound_GetEmuInfo");
    auto Generate = in.Get<TqSoundGenerateFn>("TqSound_Generate");
    auto SetMidiMsg = in.Get<TqSoundSetMidiMsgFn>("SetMidiMsg");
    auto GetMidiMsg = in.Get<TqSoundGetMidiMsgFn>("GetMidiMsg");
    ASSERT_TRUE(EmuInitialize && EmuTerminate && GetEmuInfo && Generate && SetMidiMsg && GetMidiMsg && Pause &&
                Restart);
    // The voice device's opening, type 14, device code 5, mode byte 129.
    EXPECT_EQ(EmuInitialize(32000, 5, 129), 0);
    EXPECT_EQ(Initialize(), 0);
    EXPECT_EQ(DeviceControl(13, 0, 0, 0), 0);
    EXPECT_EQ(DeviceControl(21, 0, 0, 0), 0);
    // Each message takes eight bytes from F0 to F7, the length passed with it below.
    const std::uint8_t reset[][8] = {{0xF0, 0x43, 0x79, 0x06, 0x7F, 0x13, 0x00, 0xF7},
                                     {0xF0, 0x43, 0x79, 0x06, 0x7F, 0x11, 0x00, 0xF7},
                                     {0xF0, 0x43, 0x79, 0x06, 0x7F, 0x07, 0x00, 0xF7},
                                     {0xF0, 0x43, 0x79, 0x06, 0x7E, 0x09, 0x64, 0xF7}};
    for (const auto& message : reset) {
        EXPECT_EQ(SetMidiMsg(message, 8), 0);
    }
    const std::uint8_t controls[][4] = {{2, 31, 0, 0}, {3, 0, 31, 31}, {4, 31, 0, 0}, {5, 2, 0, 0},
                                        {6, 0, 0, 0},  {8, 2, 0, 0},   {9, 0, 0, 0}};
    for (const auto& c : controls) {
        EXPECT_EQ(DeviceControl(c[0], c[1], c[2], c[3]), 0);
    }
    // The device is shut down and started again before the play, so a second Initialize must
    // succeed after a Terminate.
    EXPECT_EQ(Terminate(), 0);
    EXPECT_EQ(Initialize(), 0);
    EXPECT_EQ(GetEmuInfo(0), 0);
    EXPECT_EQ(Generate(0, 0, 0), 0);
    EXPECT_EQ(GetMidiMsg(0, 0, 0), 0);

    // The player's mode-5 play.
    g_soundEvents.seen.clear();
    const std::int32_t sound = Create(9);
    ASSERT_GE(sound, 0);
    // With a file id of -1 the question is about the instance itself, which has no file yet.
    EXPECT_EQ(Control(sound, -1, 6, 0, 0), kTqSoundCreated);
    const char text[] = "XV#J voice";  // 10 bytes: 400 ms of placeholder time
    // The length of 10 leaves out the string's closing zero. At 40 ms per byte this gives the 400
    // ms that control 5 reports below.
    const std::int32_t file = Load(sound, text, 10, 1, &SoundEvent, 0);
    ASSERT_GT(file, 0) << "the player takes a file id of 0 for a failure";
    EXPECT_EQ(Control(sound, file, 6, 0, 0), kTqSoundLoaded);
    EXPECT_EQ(Open(sound, file, 0, 0), 0);
    EXPECT_EQ(Control(sound, file, 6, 0, 0), kTqSoundOpened);
    EXPECT_EQ(Control(sound, file, 0, 100, 0), 0);
    EXPECT_EQ(Control(sound, file, 23, 0, 0), 0);
    EXPECT_EQ(Control(sound, file, 5, 0, 0), 400);
    EXPECT_EQ(Standby(sound, file, 0), 0);
    EXPECT_EQ(Control(sound, file, 6, 0, 0), kTqSoundReady);
    EXPECT_EQ(Start(sound, file, 1, 0), 0);
    EXPECT_EQ(Control(sound, file, 6, 0, 0), kTqSoundPlaying);
    // Paused and restarted at once; the play must still reach its end event.
    EXPECT_EQ(Pause(sound, file, 0), 0);
    EXPECT_EQ(Restart(sound, file, 0), 0);
    ASSERT_TRUE(g_soundEvents.WaitFor(kTqSoundEventEnd));
    EXPECT_EQ(Control(sound, file, 6, 0, 0), kTqSoundEnded);
    // Stop is accepted after the end and takes the sound from ended back to ready, from where it
    // can be closed.
    EXPECT_EQ(Stop(sound, file, 0), 0);
    EXPECT_EQ(Control(sound, file, 6, 0, 0), kTqSoundReady);
    EXPECT_EQ(Close(sound, file, 0), 0);
    EXPECT_EQ(Unload(sound, file, 0), 0);
    EXPECT_EQ(Delete(sound), 0);
    EXPECT_EQ(Terminate(), 0);
    EXPECT_EQ(EmuTerminate(), 0);
}

TEST(EmuStandIn, StreamPreviewPlaysEachFormatToItsEnd)
{
    StandIn in;
    ASSERT_NE(in.handle, nullptr) << dlerror();
    auto load = in.Get<TqpiStmLoadFn>("Tqpi_Stm_Load");
    auto open = in.Get<TqpiStmOpenFn>("Tqpi_Stm_Open");
    auto control = in.Get<TqpiControlFn>("Tqpi_Stm_Control");
    auto unload = in.Get<TqpiHandleFn>("Tqpi_Stm_Unload");
    auto close = in.Get<TqpiHandleFn>("Tqpi_Stm_Close");
    auto standby = in.Get<TqpiHandleFn>("Tqpi_Stm_Standby");
    auto start = in.Get<TqpiHandleFn>("Tqpi_Stm_Start");
    auto stop = in.Get<TqpiHandleFn>("Tqpi_Stm_Stop");
    ASSERT_TRUE(load && open && control && unload && close && standby && start && stop);
    struct Case {
        const char* name;
        std::int32_t format;
        std::int32_t stereo;
        std::int32_t rate;
        std::size_t bytes;
    };
    // 200 ms each: ADPCM mono at 8000 Hz (4000 samples in 2000 bytes), 16-bit stereo at 8000 Hz.
    const Case cases[] = {{"4-bit ADPCM", 1, 0, 8000, 800}, {"16-bit stereo", 4, 1, 8000, 6400}};
    // 200 ms at 8000 Hz is 1600 samples per channel: 800 bytes at 4 bits in mono, and 1600 x 2 x 2
    // = 6400 bytes for 16-bit stereo.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ADPCM case gets a buffer of 2048 bytes although its sound fills 800; the count
        // handed over with the stream data below says how many are to be played.
        Bytes buffer(std::max<std::size_t>(c.bytes, 2048), 0x11);
        const std::int32_t h = load(buffer.data(), static_cast<std::int32_t>(buffer.size()), 0);
        ASSERT_GT(h, 0);
        // Has to be given before standby, which fails on a stream without a format, as the end of
        // this test shows.
        std::int32_t format[3] = {c.format, c.stereo, c.rate};
        ASSERT_EQ(control(h, kTqpiStreamFormat, format), 0);
        ASSERT_EQ(open(h, &g_streamEvents, &StreamEvent), 0);
        std::int32_t data[2] = {2, static_cast<std::int32_t>(c.bytes)};
        ASSERT_EQ(control(h, kTqpiStreamData, data), 0);
        ASSERT_EQ(standby(h), 0);
        std::int32_t volume = 100;
        ASSERT_EQ(control(h, kTqpiVolume, &volume), 0);
        // Without this the second case would find the end event of the first and stop waiting
        // before its own play is over.
        g_streamEvents.seen.clear();
        ASSERT_EQ(start(h), 0);
        EXPECT_EQ(control(h, kTqpiStatus, nullptr), 4);
        ASSERT_TRUE(g_streamEvents.WaitFor(kTqpiStreamEventEnd));
        // Back to ready after the end, so the Stop that follows has nothing to stop and answers
        // with a negative value.
        EXPECT_EQ(control(h, kTqpiStatus, nullptr), 3);
        EXPECT_LT(stop(h), 0) << "no longer playing";
        EXPECT_EQ(close(h), 0);
        EXPECT_EQ(unload(h), 0);
        // Once unloaded, the handle is unknown and its status is -1.
        EXPECT_EQ(control(h, kTqpiStatus, nullptr), -1);
    }
    std::int32_t bad[3] = {5, 0, 8000};
    const Bytes buffer(2048, 0);
    const std::int32_t h = load(buffer.data(), 2048, 0);
    // The refused format is not kept, which is why the standby below still finds none.
    EXPECT_LT(control(h, kTqpiStreamFormat, bad), 0) << "format codes are 1-4";
    // A stream may be opened without a callback, and it can be closed again after a failed
    // standby.
    EXPECT_EQ(open(h, nullptr, nullptr), 0);
    EXPECT_LT(standby(h), 0) << "no format given";
    EXPECT_EQ(close(h), 0);
    EXPECT_EQ(unload(h), 0);
    EXPECT_LT(load(nullptr, 10, 0), 0);
}
