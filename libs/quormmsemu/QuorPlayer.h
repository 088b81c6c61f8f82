#pragma once
// The player command layer: the 17 commands of the C interface, carried out on the command worker. It
// holds the two content slots, drives the engine's playback thread and the sound library in step, keeps
// the play state and turns engine events into the host's play events. Every field the playback thread
// also reaches is read and changed under the engine's play-state lock; the host and the sound library
// are never called while that lock is held.

#include "libs/quormmsemu/QuorMms.h"
#include "libs/quormmsemu/QuorPictograms.h"
#include "libs/quormmsemu/QuorSoundLock.h"
#include "libs/quormmsemu/engine/QuorClock.h"
#include "libs/quormmsemu/engine/QuorContent.h"

#include <cstdint>
#include <memory>

namespace quormms {

class QuorEngine;
class QuorSoundLibrary;

// What the player calls back into the C interface for.
struct QuorPlayerHost {
    void* user = nullptr;
    void (*size)(void* user, std::int16_t width, std::int16_t height, std::int16_t* outWidth,
                 std::int16_t* outHeight) = nullptr;
};

inline constexpr std::int32_t kQuorResultNotAnswered = 0xFFFF;

// The event function handed to the sound library for played content: passes event bytes below 126 to
// the host's event callback as kind 3. The callback is read atomically: this runs on the sound
// library's thread while Open and Close change it.
std::int32_t QuorPlayerSoundEvent(std::uint8_t event);

struct QuorSlot {
    std::int32_t handle = -1;
    std::int32_t soundId = -1;
    std::int32_t kinds = 0;
    std::int32_t contentLength = 0;
    std::int32_t graphicsLength = 0;
    std::int32_t soundLength = 0;
    std::int32_t size = 0;
    const void* data = nullptr;
    bool soundDeferred = false;
    // A deferred sound loaded for Control 0x1000A: kept for later calls, unloaded with the slot, never
    // the played sound part.
    std::int32_t onDemandSoundId = -1;
    std::unique_ptr<QuorContent> content = std::make_unique<QuorContent>();
    bool sizeKnown = false;
    std::int32_t scale = 4096;
    std::int16_t areaWidth = 0, areaHeight = 0;
    std::int16_t pictureWidth = 0, pictureHeight = 0;
};

class QuorPlayer {
public:
    QuorPlayer(QuorEngine& engine, QuorSoundLibrary& sound, const QuorPlayerHost& host);
    ~QuorPlayer();
    QuorPlayer(const QuorPlayer&) = delete;
    QuorPlayer& operator=(const QuorPlayer&) = delete;

    // The start block as the library kept it; Initialize normalises its own copy.
    void SetStartParam(const QuorMmsSystemParam& param) { m_start = param; }

    std::int32_t Initialize();
    std::int32_t Terminate();
    std::int32_t Load(const void* data, std::int32_t size, std::int32_t flags);
    std::int32_t Unload(std::int32_t handle);
    std::int32_t Open(std::int32_t handle, const QuorMmsOpenArg* arg);
    std::int32_t Close(std::int32_t handle);
    std::int32_t Standby(std::int32_t handle, std::int32_t repeat, std::int32_t start);
    std::int32_t Seek(std::int32_t handle, std::int32_t position);
    std::int32_t Start(std::int32_t handle);
    std::int32_t Stop(std::int32_t handle);
    std::int32_t WaitReady(std::int32_t handle, std::int32_t timeout);
    // `fromLibraryThread`: the host called from inside a callback on one of the library's threads.
    std::int32_t Control(std::int32_t handle, std::int32_t code, std::intptr_t parameter,
                         bool fromLibraryThread = false);
    std::int32_t DeviceControl(std::int32_t code, std::int32_t p1, std::int32_t p2, std::int32_t p3);
    std::int32_t DeviceControlEx(std::int32_t code, std::int32_t p1, std::int32_t p2);
    void LockSound();
    void UnlockSound();

    // Whether a Control code enters a command (and so may wait on the playback thread).
    static bool ControlEntersCommand(std::int32_t code);

    // The engine's events, from the playback thread.
    void OnEngineEvent(std::int32_t event, std::int32_t argument);
    // The sound library's play position for the engine's clock: -1 without a sound part.
    std::int32_t SoundPosition();

    // Inspection for the C interface and tests.
    bool Initialised();
    std::int32_t State();
    std::int32_t TextCode();
    std::int32_t PictogramSet();
    QuorPictogramBank& Pictograms() { return m_pictograms; }
    const QuorSlot& Slot(int index) const { return m_slots[index]; }
    std::int32_t ClockCorrection() const { return m_clockCorrection; }
    const QuorMmsSystemParam& Settings() const { return m_settings; }

private:
    bool Enter();
    void Leave();
    bool AwaitEntry();
    // The entry of the commands on the played content: the initialised flag (unless the command checks
    // only the handle), slot 0's handle, the request mark, the host's hold on the sound interface and,
    // with `awaitEntry`, any request still unacknowledged. 0 entered (leave with Leave), else the result.
    std::int32_t EnterPlayed(std::int32_t handle, bool checkInitialised, bool awaitEntry);
    // An entered command in another play state leaves (false).
    bool StayInState(std::int32_t state);
    void HandRequest();
    void DropRequest();
    std::int32_t AwaitAcknowledgement(std::int32_t timeout);
    bool NeedsSoundLocked(bool playedSlot);
    std::int32_t StopOrClose(bool stop, bool close, std::int32_t& position);
    void ClearSlot(int index);
    void Notify(std::int32_t kind, std::int32_t value);
    std::int32_t SoundState(const QuorSlot& slot);
    int SlotOf(std::int32_t handle);
    std::int32_t PassPosition(std::int32_t position);
    // Inside a command: a request handed to the playback thread is still waiting for its answer.
    bool RequestPending();
    // The Control codes of opened content (slot 0, state 2 or higher).
    std::int32_t ControlOpened(std::int32_t code, std::intptr_t parameter);
    std::int32_t ControlEntered(std::int32_t code, std::intptr_t parameter);
    std::int32_t SetLoopLength(std::int32_t length);
    std::int32_t SetTempo(std::int32_t percent);
    std::int32_t PassSoundControl(std::int32_t code, std::intptr_t parameter);
    // The slot's sound id for Control 0x1000A: its own, else the on-demand load of a deferred sound.
    // Called inside the sound interface.
    std::int32_t ControlSoundId(QuorSlot& slot);
    // 0, or -8 while the host holds the sound interface.
    std::int32_t UnloadOnDemandSound(QuorSlot& slot);

    QuorEngine& m_engine;
    QuorSoundLibrary& m_sound;
    QuorPlayerHost m_host;
    QuorSoundLock m_soundLock;
    QuorClock m_ack;
    QuorMmsSystemParam m_start{};
    QuorMmsSystemParam m_settings{};
    QuorSlot m_slots[2];
    QuorPictogramBank m_pictograms;

    // Shared with the playback thread: under the play-state lock.
    struct Play {
        std::int32_t state = 0;
        std::int32_t loopLength = 0;
        std::int32_t endPosition = 0;
        std::int32_t graphicsLength = 0;
        std::int32_t soundLength = 0;
        std::int32_t soundStart = 0;
        bool soundPlaying = false;
        QuorMmsEventCallback eventCallback = nullptr;
        std::int32_t* positionCell = nullptr;
        bool doubleBuffer = false;
        bool engineOpen = false;
        std::int32_t standbyNotice = 0;
        std::int32_t stopReason = 0;
        std::int32_t repeatCounter = 1;
        std::uint8_t requestMark = 0;
        std::int32_t soundId = -1;
        std::int32_t textCode = -1;
        std::int32_t pictogramSet = -1;
    } m_play;
    bool m_initialised = false;
    std::int32_t m_instance = 0;
    std::int32_t m_clockCorrection = 0;
    void* m_openHostContext = nullptr;
};

} // namespace quormms
