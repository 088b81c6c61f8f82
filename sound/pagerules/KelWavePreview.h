#pragma once
// The audio page's preview without its window: an emulator library of its own, opened once for the
// page (the 72-byte record, the device controls), and one stream at a time that plays a registered audio
// item. The library reaches the engine through KelWavePreviewLibrary so that tests can record the calls;
// the program's wraps the emulator library of the play mode.
//
// The library reports the end of a stream on its own thread: the engine hands the handle it holds at
// that moment to the end notice there, and the page, on its thread, asks Holds() before it stops, so
// that an end for a stream already closed does nothing.

#include "platform/emustub/TqpiApi.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class KelAudioWave;

class KelWavePreviewLibrary {
public:
    virtual ~KelWavePreviewLibrary() = default;
    virtual bool Load() = 0;
    virtual void Free() = 0;
    virtual std::int32_t EmuInitialize(const void* record) = 0;
    virtual std::int32_t EmuTerminate() = 0;
    virtual std::int32_t Initialize() = 0;
    virtual std::int32_t Terminate() = 0;
    virtual std::int32_t DeviceControlEx(std::int32_t code, std::int32_t index, void* data) = 0;
    virtual std::int32_t StmLoad(const void* data, std::int32_t size, std::int32_t kind) = 0;
    virtual std::int32_t StmUnload(std::int32_t handle) = 0;
    virtual std::int32_t StmOpen(std::int32_t handle, void* context, TqpiStreamCallback callback) = 0;
    virtual std::int32_t StmClose(std::int32_t handle) = 0;
    virtual std::int32_t StmControl(std::int32_t handle, std::int32_t code, void* data) = 0;
    virtual std::int32_t StmStandby(std::int32_t handle) = 0;
    virtual std::int32_t StmStart(std::int32_t handle) = 0;
    virtual std::int32_t StmStop(std::int32_t handle) = 0;
};

// The stream's format record: format code (1 4-bit ADPCM, 2 unsigned 8-bit, 3 signed 8-bit, 4 16-bit),
// stereo flag and sampling rate.
struct KelWavePreviewFormat {
    std::int32_t formatCode = 0;
    std::int32_t stereo = 0;
    std::int32_t rate = 0;
};

struct KelWavePreviewBuffer {
    // The samples, zero-filled to an even size of at least 2048 bytes.
    std::vector<std::uint8_t> bytes;
    std::int32_t dataLength = 0;
    KelWavePreviewFormat format;
};

// False for an item with no samples after its 3-byte header, or of a form the stream cannot play.
bool KelPrepareWavePreview(const KelAudioWave& item, KelWavePreviewBuffer& out);

class KelWavePreviewEngine {
public:
    enum class OpenResult { Ready, NoLibrary, EmulatorError };
    // Runs on the library's thread with the stream handle the engine held.
    using EndNotice = std::function<void(std::int32_t handle)>;

    static constexpr std::int32_t kControlFormat = 0x11110070;
    static constexpr std::int32_t kControlData = 0x11110071;
    static constexpr std::int32_t kControlVolume = 0x1111002C;
    static constexpr std::int32_t kControlStatus = 0x100006;
    static constexpr std::int32_t kStatusPlaying = 4;
    static constexpr std::int32_t kEventEnd = 2;

    KelWavePreviewEngine(std::unique_ptr<KelWavePreviewLibrary> library, EndNotice notice);
    ~KelWavePreviewEngine();
    KelWavePreviewEngine(const KelWavePreviewEngine&) = delete;
    KelWavePreviewEngine& operator=(const KelWavePreviewEngine&) = delete;

    // Loads and initialises the library; on a failure nothing stays loaded.
    OpenResult Open(std::int32_t playMode);
    bool IsReady() const { return m_ready; }
    std::int32_t GetHandle() const;
    bool Holds(std::int32_t handle) const { return handle != 0 && handle == GetHandle(); }
    // 0 without a stream.
    std::int32_t Status();
    bool IsPlaying() { return Status() == kStatusPlaying; }
    // Loads the item into a stream and starts it with the volume (limited to 0..127); true while it plays.
    bool Play(const KelAudioWave& item, int volume);
    // Stops, closes and unloads the stream.
    void Stop();
    // The stream, the library and the buffer go.
    void Release();

private:
    static void StreamCallback(void* context, std::int32_t event, std::int32_t data);

    std::unique_ptr<KelWavePreviewLibrary> m_library;
    EndNotice m_notice;
    bool m_ready = false;
    mutable std::mutex m_handleLock;
    std::int32_t m_handle = 0;
    KelWavePreviewBuffer m_buffer;
};
