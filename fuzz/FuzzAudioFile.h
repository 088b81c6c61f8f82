/*
 * Runs one input through the loader's sample size choice and then through full loads, aborting on
 * a broken result so that the fuzzer records a crash. The bytes are viewed through a span, not
 * copied here.
 */
#pragma once
// What the WAV and AIFF fuzz targets share: every flag combination and every target size through the
// loader, with the result's invariants checked.

#include "sound/audiofile/KelAudioFileLoader.h"

#include <cstdlib>
#include <initializer_list>
#include <span>
#include <string>

inline void FuzzAudioFile(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    for (int flags = 0; flags < 4; ++flags) {
        const int chosen = KelAudioFileLoader::ChooseSampleSizeOfBytes(name, bytes, flags & 1, flags & 2);
        if (chosen != -1 && chosen != 4 && chosen != 8 && chosen != 16) {
            std::abort();
        }
    }
    for (int sampleSize : {4, 8, 16}) {
        // A new loader for each size keeps one load's data out of the next one's checks.
        KelAudioFileLoader loader;
        std::uint8_t reason = 0;
        const bool loaded = loader.LoadBytes(name, bytes, sampleSize, reason);
        if (!loaded) {
            // A refusal is a valid outcome, but only with this reason and with no data left in the
            // loader.
            if (reason != KelAudioFileLoader::kReasonNotConvertible || loader.GetDataSize() != 0) {
                std::abort();
            }
            continue;
        }
        const int code = loader.GetFormatCode();
        const int channels = loader.GetChannelCount();
        if (loader.GetDataSize() == 0 || loader.GetDataSize() > size || code < 0 || code > 3 ||
            channels < 1 || channels > 2) {
            std::abort();
        }
    }
}
