#pragma once
// The sound part of a melody, for the stand-in's melody player: load the content once, then start, stop,
// seek and repeat it with the picture.

#include "platform/emusound/EmuPlayer.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace emusound {

class MelodySound {
public:
    // The 72-byte record's sampling rate (a value of 0 or less takes the default).
    explicit MelodySound(int rate);
    ~MelodySound();

    // 0 with a sound part, -3 when the content has none, -16 for bytes that are not content.
    int Load(const void* data, std::int32_t size);
    bool HasSound() const { return m_hasSound; }
    void Start();
    void Stop();
    void Seek(std::int64_t positionMs);
    std::int64_t PositionMs() const;
    std::int64_t LengthMs() const;
    void SetVolume(int volume);
    // 1 one shot, -1 (or 0) endless, n passes.
    void SetRepeat(int repeat);
    bool IsPlaying() const;
    // Called on the player's own thread once per end of play.
    void SetEndHandler(std::function<void()> handler);
    bool IsDevice() const;

private:
    std::unique_ptr<Player> m_player;
    bool m_hasSound = false;
};

// What sound goes to: 1 when a device plays (0 for the null sink), plus 2 when the soundfont cannot be read.
std::int32_t SoundOutputState();

} // namespace emusound
