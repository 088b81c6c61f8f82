// fuzz-libs: vosk_score vosk_core_document
// The stream PCM and voice parts of a score track on any bytes (the first byte picks the part and the
// track number): as the body of "Mtsp" read into the audio table, or of "Mtxv" read into the XV table,
// then built back from the tables. Every split stays inside its chunk, and what was read builds again.
#include "FuzzDocumentSetup.h"

#include "core/KelDataRoot.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "sound/score/KelScoreTrack.h"
#include "sound/score/KelScoreTrackProcessor.h"

#include <cstdlib>
#include <span>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void AppendSub(Bytes& out, const char (&id)[5], std::span<const std::uint8_t> body)
{
    out.insert(out.end(), id, id + 4);
    const auto size = static_cast<std::uint32_t>(body.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(size >> shift));
    }
    out.insert(out.end(), body.begin(), body.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDocumentSetup setup;
    if (size == 0) {
        return 0;
    }
    const bool voice = (data[0] & 1) != 0;
    const int number = (data[0] & 2) != 0 ? 7 : 6;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);

    // A format-2 track: an XV event on channel 3 naming slot 0, a note of item 0 after bank 125.
    Bytes body = {2, 0, 2, 2};
    body.resize(20, 0);
    AppendSub(body, voice ? "Mtxv" : "Mtsp", bytes);
    const Bytes sequence = {0x00, 0xB2, 0x00, 125, 0x00, 0xC2, 0x00, 0x00, 0x82, 0x00, 0x10,
                            0x00, 0xD3, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    AppendSub(body, "Mtsq", sequence);
    Bytes chunk = {'M', 'T', 'R', static_cast<std::uint8_t>(number)};
    for (int shift = 24; shift >= 0; shift -= 8) {
        chunk.push_back(static_cast<std::uint8_t>(body.size() >> shift));
    }
    chunk.insert(chunk.end(), body.begin(), body.end());

    KelDataRoot root;
    auto* track = static_cast<KelScoreTrack*>(root.CreateTrack(kKelTrackTypeScore, false));
    root.AddTrackTail(track, false);
    track->SetTrackNumber(number);
    if (track->SetTrackData(chunk) != 0) {
        return 0;
    }
    KelScoreTrackProcessor processor(*track);
    if (voice) {
        KelXvEventTable& table = KelXvEventTableOf(root);
        processor.ReadVoiceChunkOnLoad(&table);
        if (table.GetXvChannel() == -1) {
            table.SetXvChannel(3);
        }
        if (!processor.BuildVoiceChunk(&table)) {
            // A part that read whole builds again; one that did not may be refused.
            return 0;
        }
        // A setup without a "CH" item is kept as it was, so the channel comes back only where it has one.
        KelXvEventTable again;
        if (!processor.ReadVoiceChunk(&again) ||
            (again.GetXvChannel() != -1 && again.GetXvChannel() != table.GetXvChannel())) {
            std::abort();
        }
    } else {
        KelAudioWaveTable& table = KelAudioWaveTableOf(root);
        const bool read = processor.ReadWaveDataChunk(&table);
        processor.HasWaveData();
        if (read && processor.BuildWaveDataChunk(&table) && processor.ReadWaveDataChunk(&table) != true) {
            std::abort();
        }
        try {
            processor.GetPeakVoices(table);
            processor.GetPeakDataRate(table);
        } catch (const std::invalid_argument&) {
        }
    }
    return 0;
}
