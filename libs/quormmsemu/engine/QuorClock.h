#pragma once
// The engine's millisecond clock: stopped, running on the time source, or following the sound's play
// position. Waits on it end when its position reaches a time or when a signal bit is raised; the waiter
// sleeps on its own thread kind's wake event. Every field is changed under the play-state lock.

#include <cstdint>

namespace quormms {

class QuorThreads;

inline constexpr std::uint16_t kQuorSignalTime = 0x1; // the awaited time came
inline constexpr std::uint16_t kQuorSignalCommand = 0x2; // a command was posted (or acknowledged)
inline constexpr std::uint16_t kQuorSignalJob = 0x4; // an image job ended

// The sound's play position in ms, -1 without a sound part.
struct QuorSoundPositionTable {
    void* user = nullptr;
    std::int32_t (*position)(void* user) = nullptr;
};

class QuorClock {
public:
    explicit QuorClock(QuorThreads& threads);

    void SetSoundPosition(const QuorSoundPositionTable& table) { m_sound = table; }

    void Init(std::int32_t baseCorrection);
    std::int32_t Read();
    std::int32_t ReadAndStop();
    void Start();
    void SetPosition(std::int32_t ms);
    bool IsRunning();
    void SetRate(std::int32_t percent);
    // Kind 2: follow the sound with `value` as offset; 1: when following, position = value + offset and
    // run on the timer again; 0: position = value, stopped.
    void Sync(int kind, std::int32_t value);

    // Operation 0 clears the given pending bits (0: all), 1 raises bits and wakes a waiter that awaits
    // any of them, any other answers the pending bits among the given ones.
    std::uint16_t Signal(int operation, std::uint16_t bits);

    struct WaitResult {
        std::uint16_t bits; // what ended the wait (kQuorSignalTime: the time came)
        std::uint32_t waitedMs;
    };
    // Until the position reaches `until` (when kQuorSignalTime is among `bits`; -1: no time limit) or
    // another awaited bit is raised. Without kQuorSignalTime it only takes pending bits.
    WaitResult Wait(std::uint16_t bits, std::int32_t until);
    // Sleeps up to `ms` of the time source; one of `bits` raised ends it early and stays pending.
    void Nap(std::uint16_t bits, std::int32_t ms);

    // The same under a play-state lock the caller holds; following the sound, the position it was last
    // read at (the sound library is never called under that lock).
    std::int32_t ReadLocked(std::int32_t soundPosition = -1);
    void SetPositionLocked(std::int32_t ms);
    std::int32_t ReadAndStopLocked();
    void StartLocked();
    bool IsRunningLocked() const { return m_mode != 0; }
    void SetRateLocked(std::int32_t percent);
    void SyncLocked(int kind, std::int32_t value);
    std::uint16_t SignalLocked(int operation, std::uint16_t bits);

private:
    void RegisterWaiterLocked(std::uint16_t bits);

    QuorThreads& m_threads;
    QuorSoundPositionTable m_sound;
    std::uint32_t m_waiter = 0; // wake token, 0 none
    std::int32_t m_position = 0;
    std::uint32_t m_lastTimer = 0;
    std::int32_t m_soundOffset = 0;
    std::uint16_t m_pending = 0;
    std::uint16_t m_awaited = 0;
    std::uint16_t m_arrived = 0;
    std::int16_t m_correction = 0;
    std::uint16_t m_carry = 0;
    std::int32_t m_baseCorrection = 0;
    std::uint8_t m_mode = 0; // 0 stopped, 1 timer, 2 sound
};

} // namespace quormms
