/*
 * Forwards a melody's commands to the engine inside its own Player, translating between plain
 * integer codes and the engine's types.
 */
#include "platform/emusound/EmuMelodySound.h"

namespace emusound {

MelodySound::MelodySound(int rate) : m_player(std::make_unique<Player>(rate > 0 ? rate : kDefaultRate, SinkKind::Auto))
{
}

MelodySound::~MelodySound() = default;

int MelodySound::Load(const void* data, std::int32_t size)
{
    // Cleared first, so a load that fails after an earlier good one leaves HasSound false.
    m_hasSound = false;
    if (!data || size <= 0) {
        return -16;
    }
    switch (m_player->GetEngine().Load(Bytes(static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size)))) {
    case LoadResult::NotContent:
        return -16;
    case LoadResult::NoSound:
        return -3;
    case LoadResult::Ok:
        break;
    }
    m_hasSound = true;
    return 0;
}

void MelodySound::Start()
{
    m_player->GetEngine().Start();
}

void MelodySound::Stop()
{
    m_player->GetEngine().Stop();
}

void MelodySound::Seek(std::int64_t positionMs)
{
    m_player->GetEngine().Seek(positionMs);
}

std::int64_t MelodySound::PositionMs() const
{
    return m_player->GetEngine().PositionMs();
}

std::int64_t MelodySound::LengthMs() const
{
    return m_player->GetEngine().LengthMs();
}

void MelodySound::SetVolume(int volume)
{
    m_player->GetEngine().SetVolume(volume);
}

void MelodySound::SetRepeat(int repeat)
{
    // The engine takes 0 for endless, so -1 becomes 0 while 3 stays three passes.
    m_player->GetEngine().SetRepeat(repeat < 0 ? 0 : repeat);
}

bool MelodySound::IsPlaying() const
{
    return m_player->GetEngine().IsPlaying();
}

void MelodySound::SetEndHandler(std::function<void()> handler)
{
    m_player->SetEndHandler(std::move(handler));
}

bool MelodySound::IsDevice() const
{
    return m_player->IsDevice();
}

std::int32_t SoundOutputState()
{
    // The two answers are independent bits: an available device with no readable soundfont gives 1
    // + 2 = 3, and no device with a readable soundfont gives 0.
    return (DeviceAvailable() ? 1 : 0) + (SoundFontMissing() || !SoundFontReadable() ? 2 : 0);
}

} // namespace emusound
