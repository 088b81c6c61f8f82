// The audio preview over a recording library: the buffer and format of each sample form, the calls in
// order with the 72-byte record, failures of the library, and the end of a stream on another thread.
#include "sound/KelAudioWaveTable.h"
#include "sound/pagerules/KelWavePreview.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// The test holds this record outside the library, because the engine owns and destroys the
// library. The same object carries the answers the test wants given and what the engine did. It
// must outlive the engine, whose destructor still makes calls that are logged here.
struct Log {
    std::vector<std::string> calls;
    std::vector<std::uint8_t> record;
    // Every word passed to a logged stream control, in order, so that the last entry after Play is
    // the volume word.
    std::vector<std::int32_t> words;
    std::int32_t loadedSize = 0;
    bool loads = true;
    std::int32_t emuAnswer = 0;
    std::int32_t initAnswer = 0;
    std::int32_t status = 0;
    TqpiStreamCallback callback = nullptr;
    // Tests change this between two plays to tell the second stream from the first.
    std::int32_t nextHandle = 5;
};

class RecordingLibrary : public KelWavePreviewLibrary {
public:
    explicit RecordingLibrary(Log& log) : m_log(log) {}
    // The comma logs the call first and then returns the scripted answer. The methods below use
    // the same form, so a failing call is logged too.
    bool Load() override { return Call("Load"), m_log.loads; }
    void Free() override { Call("Free"); }
    std::int32_t EmuInitialize(const void* record) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(record);
        // The bytes are copied because the pointer is only relied on during the call. The engine
        // has to pass at least 72 readable bytes.
        m_log.record.assign(bytes, bytes + 72);
        return Call("EmuInitialize"), m_log.emuAnswer;
    }
    std::int32_t EmuTerminate() override { return Call("EmuTerminate"), 0; }
    std::int32_t Initialize() override { return Call("Initialize"), m_log.initAnswer; }
    std::int32_t Terminate() override { return Call("Terminate"), 0; }
    std::int32_t DeviceControlEx(std::int32_t code, std::int32_t index, void* data) override
    {
        std::string text = "Device " + Hex(code) + " " + std::to_string(index);
        // Some controls come without data and are logged with code and index alone. When data is
        // given, its first two bytes are read, as in "Device 10010 2 20,20".
        if (data) {
            const auto* levels = static_cast<const std::uint8_t*>(data);
            text += " " + std::to_string(levels[0]) + "," + std::to_string(levels[1]);
        }
        return Call(text), 0;
    }
    std::int32_t StmLoad(const void*, std::int32_t size, std::int32_t kind) override
    {
        // The size is kept apart from the call text, so a test can compare the padded buffer size
        // with the data length sent later.
        m_log.loadedSize = size;
        return Call("Load " + std::to_string(kind)), m_log.nextHandle;
    }
    std::int32_t StmUnload(std::int32_t handle) override
    {
        return Call("Unload " + std::to_string(handle)), 0;
    }
    std::int32_t StmOpen(std::int32_t, void* context, TqpiStreamCallback callback) override
    {
        // Kept so that a test can raise stream events itself, at a moment and on a thread of its
        // choosing.
        m_log.callback = callback;
        return Call(std::string("Open ") + (context ? "context" : "0")), 0;
    }
    std::int32_t StmClose(std::int32_t handle) override { return Call("Close " + std::to_string(handle)), 0; }
    std::int32_t StmControl(std::int32_t, std::int32_t code, void* data) override
    {
        // Status queries return before anything is logged. Otherwise each poll by the engine would
        // show up in the expected call lists.
        if (code == KelWavePreviewEngine::kControlStatus) {
            return m_log.status;
        }
        // The data pointer carries no length, so the code decides how many 32-bit words may be
        // read: three for the format, two for the data, one for the rest. A control with another
        // size needs its own case here, or the loop reads past the caller's words.
        const int count = code == KelWavePreviewEngine::kControlFormat ? 3
                          : code == KelWavePreviewEngine::kControlData ? 2
                                                                       : 1;
        std::string text = "Control " + Hex(code);
        for (int i = 0; i < count; ++i) {
            const std::int32_t word = static_cast<const std::int32_t*>(data)[i];
            m_log.words.push_back(word);
            text += " " + std::to_string(word);
        }
        return Call(text), 0;
    }
    std::int32_t StmStandby(std::int32_t) override { return Call("Standby"), 0; }
    std::int32_t StmStart(std::int32_t) override
    {
        // Start and Stop change the status that later queries return, so the engine sees a stream
        // that reacts to its calls.
        m_log.status = 4;
        return Call("Start"), 0;
    }
    std::int32_t StmStop(std::int32_t) override
    {
        m_log.status = 3;
        return Call("Stop"), 0;
    }

private:
    static std::string Hex(std::int32_t v)
    {
        // Eight hexadecimal digits and the terminator fit a 32-bit code with room to spare.
        char text[16];
        std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(v));
        return text;
    }
    void Call(const std::string& name) { m_log.calls.push_back(name); }
    Log& m_log;
};

// Builds the three-byte header, with the rate high byte first, and the sample bytes after it. The
// filler 0x11 is not zero, so samples can be told from zero padding.
KelAudioWave Item(std::uint8_t header, std::size_t samples, std::uint16_t rate = 8000)
{
    std::vector<std::uint8_t> bytes = {header, static_cast<std::uint8_t>(rate >> 8),
                                       static_cast<std::uint8_t>(rate)};
    bytes.resize(3 + samples, 0x11);
    KelAudioWave item;
    item.SetData(bytes.data(), bytes.size());
    return item;
}

} // namespace

TEST(WavePreview, BufferAndFormatOfEachSampleForm)
{
    struct Case {
        const char* title;
        std::uint8_t header;
        std::size_t samples;
        bool plays;
        std::int32_t formatCode, stereo;
        std::size_t bufferSize;
    };
    // Short data is filled up to 2048 bytes, so 10 becomes 2048. Longer data only gets a byte when
    // its length is odd: 4001 becomes 4002, and 3000 stays.
    const Case cases[] = {
        {"4-bit ADPCM", 0x20, 10, true, 1, 0, 2048},
        {"8-bit PCM with format flags", 0x11, 10, true, 2, 0, 2048},
        {"8-bit PCM without format flags is signed", 0x01, 10, true, 3, 0, 2048},
        {"16-bit stereo", 0x83, 4001, true, 4, 1, 4002},
        {"an even length stays", 0x03, 3000, true, 4, 0, 3000},
        {"the header alone has nothing to play", 0x03, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        KelWavePreviewBuffer buffer;
        ASSERT_EQ(KelPrepareWavePreview(Item(c.header, c.samples), buffer), c.plays);
        if (!c.plays) {
            continue;
        }
        EXPECT_EQ(buffer.format.formatCode, c.formatCode);
        EXPECT_EQ(buffer.format.stereo, c.stereo);
        EXPECT_EQ(buffer.format.rate, 8000);
        EXPECT_EQ(buffer.bytes.size(), c.bufferSize);
        // The data length stays at the true sample size, without the padding. The header is gone
        // from the buffer, so the last sample sits at index samples - 1.
        EXPECT_EQ(buffer.dataLength, static_cast<std::int32_t>(c.samples));
        EXPECT_EQ(buffer.bytes[c.samples - 1], 0x11);
        // With 3000 bytes there is no padding, and reading index 3000 would run past the end.
        if (c.samples < buffer.bytes.size()) {
            EXPECT_EQ(buffer.bytes[c.samples], 0);
        }
    }
    // Two bytes are less than the header itself, which must be refused before the rate is read.
    KelAudioWave shorter;
    const std::uint8_t two[2] = {0x03, 0x1F};
    shorter.SetData(two, 2);
    KelWavePreviewBuffer buffer;
    EXPECT_FALSE(KelPrepareWavePreview(shorter, buffer));
}

TEST(WavePreview, OpenPlayStopAndReleaseInTheirOrder)
{
    Log log;
    {
        KelWavePreviewEngine engine(std::make_unique<RecordingLibrary>(log), nullptr);
        ASSERT_EQ(engine.Open(1), KelWavePreviewEngine::OpenResult::Ready);
        EXPECT_EQ(log.calls, (std::vector<std::string>{"Load", "EmuInitialize", "Initialize",
                                                       "Device 10000 0", "Device 10010 2 20,20",
                                                       "Device 10010 1 20,20", "Device 10010 0 20,20"}));
        ASSERT_EQ(log.record.size(), 72u);
        std::int32_t first = 0;
        // Copying the four bytes avoids reading an integer through a byte pointer that may not be
        // aligned for it.
        std::memcpy(&first, log.record.data(), 4);
        EXPECT_EQ(first, 2);
        EXPECT_EQ(log.record[8], 2); // play mode 1

        log.calls.clear();
        // The volume 300 is limited to 127. The 100 sample bytes are loaded as 2048, yet the data
        // control still names 100, so the padding is not part of the playing length.
        EXPECT_TRUE(engine.Play(Item(0x83, 100, 16000), 300));
        EXPECT_EQ(log.loadedSize, 2048);
        EXPECT_EQ(log.calls, (std::vector<std::string>{"Load 0", "Control 11110070 4 1 16000", "Open 0",
                                                       "Control 11110071 2 100", "Standby",
                                                       "Control 1111002C 127", "Start"}));
        EXPECT_TRUE(engine.Holds(5));
        log.calls.clear();
        // Stop comes before Close, and Close before Unload. Afterwards handle 5 is no longer held.
        engine.Stop();
        EXPECT_EQ(log.calls, (std::vector<std::string>{"Stop", "Close 5", "Unload 5"}));
        EXPECT_FALSE(engine.Holds(5));
        log.nextHandle = 6;
        EXPECT_TRUE(engine.Play(Item(0x20, 10), -3));
        // A negative volume is raised to 0, the last control word that Play sends.
        EXPECT_EQ(log.words.back(), 0);
        log.calls.clear();
    }
    // Destruction closes the open stream without stopping it, then lets the library go.
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"Close 6", "Unload 6", "Terminate", "EmuTerminate", "Free"}));
}

TEST(WavePreview, FailuresOfTheLibraryLeaveNothingLoaded)
{
    struct Case {
        const char* title;
        bool loads;
        std::int32_t emu, init;
        KelWavePreviewEngine::OpenResult result;
        std::vector<std::string> calls;
    };
    // Only what succeeded is undone, in reverse order. When EmuInitialize fails, Free follows
    // without EmuTerminate. When Initialize fails, EmuTerminate and Free follow, but not
    // Terminate. When the load fails, there is nothing to free.
    const Case cases[] = {
        {"no library", false, 0, 0, KelWavePreviewEngine::OpenResult::NoLibrary, {"Load"}},
        {"the emulator refuses",
         true,
         -1,
         0,
         KelWavePreviewEngine::OpenResult::EmulatorError,
         {"Load", "EmuInitialize", "Free"}},
        {"the library refuses",
         true,
         0,
         -2,
         KelWavePreviewEngine::OpenResult::EmulatorError,
         {"Load", "EmuInitialize", "Initialize", "EmuTerminate", "Free"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Log log;
        log.loads = c.loads;
        log.emuAnswer = c.emu;
        log.initAnswer = c.init;
        KelWavePreviewEngine engine(std::make_unique<RecordingLibrary>(log), nullptr);
        EXPECT_EQ(engine.Open(0), c.result);
        EXPECT_FALSE(engine.IsReady());
        // Play on an engine that did not open returns false and must not touch the library, which
        // the call list compared next also proves.
        EXPECT_FALSE(engine.Play(Item(0x03, 10), 100));
        EXPECT_EQ(log.calls, c.calls);
    }
}

TEST(WavePreview, TheEndComesOnTheLibrarysThreadWithTheHeldStream)
{
    Log log;
    std::vector<std::int32_t> ends;
    std::thread::id endThread;
    auto engine = std::make_unique<KelWavePreviewEngine>(std::make_unique<RecordingLibrary>(log),
                                                         [&](std::int32_t handle) {
                                                             ends.push_back(handle);
                                                             endThread = std::this_thread::get_id();
                                                         });
    ASSERT_EQ(engine->Open(0), KelWavePreviewEngine::OpenResult::Ready);
    ASSERT_TRUE(engine->Play(Item(0x03, 10), 64));
    ASSERT_NE(log.callback, nullptr);
    // The handler runs directly on the calling thread, so a receiver that belongs to another
    // thread has to pass the news on itself. The join makes it well defined to read ends and
    // endThread below without a lock.
    std::thread([&] {
        log.callback(nullptr, 1, 0); // not the end
        // The context is null, as it was given to Open, so the stream is not identified by it. The
        // handler still receives 5, the handle being played.
        log.callback(nullptr, KelWavePreviewEngine::kEventEnd, 0);
    }).join();
    EXPECT_EQ(ends, (std::vector<std::int32_t>{5}));
    EXPECT_NE(endThread, std::this_thread::get_id());
    // Once the stream is closed, or the engine gone, a late end reaches nobody.
    engine->Stop();
    log.callback(nullptr, KelWavePreviewEngine::kEventEnd, 0);
    // The log keeps the callback after the engine is destroyed, so calling it once more shows that
    // the function does not rely on a living engine.
    engine.reset();
    log.callback(nullptr, KelWavePreviewEngine::kEventEnd, 0);
    EXPECT_EQ(ends.size(), 1u);
}
