#pragma once
// One loaded melody of the stand-in and its play over the engine: the bytes (copied: the engine's
// parser keeps offsets into them), the parsed content, the status (1 loaded, 2 opened, 3 ready,
// 4 playing, 6 while a command waits for the engine) and the engine's playback thread between Open and
// Close. Each command posts to the engine and waits for its acknowledgement, so the melody is ready
// again when a call returns.
//
// The engine calls back on its playback thread: the presenter hands frames to the host's display
// callbacks and the events drive the status; the end of a play reaches the host's event callback as
// event 2. Close joins that thread, so no callback runs after Close returns.

#include "platform/emustub/EmuMelodySound.h"
#include "platform/emustub/EmuStartBlock.h"
#include "platform/emustub/TqpiApi.h"

#include "libs/quormmsemu/engine/QuorContent.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace quormms {
class QuorEngine;
}

namespace emustub {

// The host's display callbacks as Tqpi_EmuInitialize gave them (all null without a display).
struct EmuDisplayCallbacks {
    TqpiSizeCallback size = nullptr;
    TqpiClearCallback clear = nullptr;
    TqpiDrawCallback draw = nullptr;
};

class EmuMelody {
public:
    EmuMelody(quormms::QuorEngine& engine, const EmuStartBlock& block, const EmuDisplayCallbacks& display);
    ~EmuMelody();
    EmuMelody(const EmuMelody&) = delete;
    EmuMelody& operator=(const EmuMelody&) = delete;

    // Parses a copy of the bytes; `checkCrc` also checks the file's CRC. 0, or negative when the bytes
    // are no playable content.
    std::int32_t Load(const void* data, std::int32_t size, bool checkCrc);

    std::int32_t Open(const TqpiOpenArg& arg);
    std::int32_t Standby(std::int32_t mode, std::int32_t position);
    std::int32_t Seek(std::int32_t ms);
    std::int32_t Start();
    std::int32_t Stop();
    std::int32_t WaitReady(std::int32_t timeoutMs);
    std::int32_t Close();
    std::int32_t Control(std::int32_t code, void* data);
    std::int32_t Status();
    const quormms::QuorContent& Content() const { return *m_content; }

    // The wait for the engine's answer to one command; the engine answers at once but for a thread
    // that hangs.
    static constexpr int kAnswerWaitMs = 15000;

private:
    static void EngineEvent(void* user, std::int32_t event, std::int32_t argument);
    static std::int32_t SoundPosition(void* user);
    // Where the sound plays within the pass at that content position, -1 when it is silent there.
    std::int32_t SoundPositionOf(std::int32_t position) const;
    // The clock follows the sound from `soundStart` on while more than half a second of it is left.
    void FollowSound(std::int32_t soundStart);
    void OnEngineEvent(std::int32_t event);
    static void PresentDraw(void* user, void* hostContext, std::int32_t pictureWidth,
                            std::int32_t pictureHeight, const std::int16_t* source,
                            const std::int16_t* destination, const std::uint16_t* pixels,
                            std::int32_t frameWidth, std::int32_t frameHeight);
    static void PresentClear(void* user, void* hostContext, std::int32_t pictureWidth,
                             std::int32_t pictureHeight, const std::int16_t* source,
                             const std::int16_t* destination);

    // Posts through `post` (0 posted) and waits for the acknowledgement; the status reads busy meanwhile.
    template <typename Post> std::int32_t Command(Post post, int waitMs = kAnswerWaitMs);
    void SetStatus(std::int32_t status);
    void StorePosition(std::int32_t position);
    std::int32_t LoopLength() const;

    quormms::QuorEngine& m_engine;
    EmuStartBlock m_block;
    EmuDisplayCallbacks m_display;
    std::vector<std::uint8_t> m_bytes;
    std::unique_ptr<quormms::QuorContent> m_content = std::make_unique<quormms::QuorContent>();
    std::unique_ptr<EmuMelodySound> m_sound;
    std::int16_t m_areaWidth = 0, m_areaHeight = 0;
    std::int16_t m_pictureWidth = 0, m_pictureHeight = 0;
    std::int32_t* m_positionCell = nullptr;
    std::uint32_t m_standbyArgument = 0;
    std::int32_t m_repeat = 0; // 0 as the standby said, 1 one shot, -1 endless
    std::int32_t m_volume = 100;
    std::int32_t m_loopLength = 0;
    // The picture the host's draw callback receives whole: only the playback thread touches it.
    std::vector<std::uint16_t> m_frame;

    // Shared with the playback thread.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::int32_t m_status = 0;
    bool m_busy = false;
    std::uint64_t m_answers = 0;
    bool m_threadStarted = false;
    bool m_threadEnded = false;
    TqpiEventCallback m_eventCallback = nullptr;
    void* m_context = nullptr;
};

} // namespace emustub
