// The melody's sound part played by the sound engine: installed as the melody layer's factory when the
// stand-in library is loaded. Content without a sound part makes no player (no device is opened for it).
#include "platform/emusound/EmuContent.h"
#include "platform/emusound/EmuMelodySound.h"
#include "platform/emustub/EmuMelodySound.h"

#include <memory>

namespace {

class EngineMelodySound final : public emustub::EmuMelodySound {
public:
    explicit EngineMelodySound(std::unique_ptr<emusound::MelodySound> sound) : m_sound(std::move(sound)) {}

    std::int32_t Start(std::int32_t fromMs) override
    {
        m_sound->Seek(fromMs);
        m_sound->Start();
        return 0;
    }
    std::int32_t Stop() override
    {
        m_sound->Stop();
        return 0;
    }
    std::int32_t Seek(std::int32_t ms) override
    {
        m_sound->Seek(ms);
        return 0;
    }
    std::int32_t Position() override { return Clamp(m_sound->PositionMs()); }
    std::int32_t Length() override { return Clamp(m_sound->LengthMs()); }
    void SetVolume(std::int32_t volume) override { m_sound->SetVolume(volume); }

private:
    static std::int32_t Clamp(std::int64_t ms)
    {
        return ms < 0 ? -1 : ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(ms);
    }
    std::unique_ptr<emusound::MelodySound> m_sound;
};

std::unique_ptr<emustub::EmuMelodySound> MakeMelodySound(const std::uint8_t* data, std::size_t size,
                                                         std::int32_t rate)
{
    if (data == nullptr || size == 0 || size > 0x7FFFFFFF) {
        return nullptr;
    }
    emusound::Content content;
    if (emusound::ReadContent(emusound::Bytes(data, size), content) != emusound::ReadResult::Ok ||
        !content.HasSound()) {
        return nullptr;
    }
    auto sound = std::make_unique<emusound::MelodySound>(rate);
    if (sound->Load(data, static_cast<std::int32_t>(size)) != 0) {
        return nullptr;
    }
    // The melody repeats by itself: its sound plays one pass each time it is started.
    sound->SetRepeat(1);
    return std::make_unique<EngineMelodySound>(std::move(sound));
}

[[maybe_unused]] const bool g_installed = (emustub::EmuSetMelodySoundFactory(&MakeMelodySound), true);

} // namespace
