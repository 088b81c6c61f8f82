#pragma once
// The seam through which a melody's sound part plays beside its picture. The stand-in itself plays
// silent: without a factory no melody has a sound part. The sound engine installs a factory that makes
// one from the loaded bytes (null when the content has no sound it plays).

#include <cstddef>
#include <cstdint>
#include <memory>

namespace emustub {

class EmuMelodySound {
public:
    virtual ~EmuMelodySound() = default;
    // Results as the library's: negative is a failure.
    virtual std::int32_t Start(std::int32_t fromMs) = 0;
    virtual std::int32_t Stop() = 0;
    virtual std::int32_t Seek(std::int32_t ms) = 0;
    // -1 while unknown.
    virtual std::int32_t Position() = 0;
    virtual std::int32_t Length() = 0;
    // 0..127.
    virtual void SetVolume(std::int32_t) {}
};

// `rate` is the sampling rate of the host's initialisation record (0 or less: the engine's default).
using EmuMelodySoundFactory = std::unique_ptr<EmuMelodySound> (*)(const std::uint8_t* data, std::size_t size,
                                                                  std::int32_t rate);

// Null (the default) plays every melody silent.
void EmuSetMelodySoundFactory(EmuMelodySoundFactory factory);
EmuMelodySoundFactory EmuGetMelodySoundFactory();

} // namespace emustub
