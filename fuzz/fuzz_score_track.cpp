// fuzz-libs: vosk_score vosk_core_document
// The score track on any bytes (the first byte picks the way in): as the chunk body of each format type
// handed to SetTrackData; as its "STRK" or "UNKT" record read into a track of a document's data root;
// and as the body of an "Mtsu" and an "MspI" sub-chunk walked by the processor and the play ranges. A
// record that reads writes exactly its stated size and reads back to the same bytes; whatever the
// bytes, the rebuild and the encoder stay inside them.
#include "FuzzDocumentSetup.h"
#include "FuzzReadTrack.h"
#include "FuzzWrittenBytes.h"

#include "core/KelAccessGuard.h"
#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "sound/score/KelScoreTrack.h"
#include "sound/score/KelScoreTrackProcessor.h"

#include <cstdlib>
#include <span>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Chunk(int number, const Bytes& body)
{
    Bytes out = {'M', 'T', 'R', static_cast<std::uint8_t>(number)};
    const auto size = static_cast<std::uint32_t>(body.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(size >> shift));
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Sub(const char (&id)[5], std::span<const std::uint8_t> body)
{
    Bytes out(id, id + 4);
    const auto size = static_cast<std::uint32_t>(body.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(size >> shift));
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void Exercise(KelScoreTrack& track)
{
    try {
        track.Encode();
        track.RebuildTrackData(false);
        KelScoreTrackProcessor processor(track);
        processor.ReadSetupGain();
        processor.FindFreeChannel(0, 31);
        processor.UpdateSetupChunk();
        (void)track.GetEndTime();
    } catch (const std::invalid_argument&) {
        // An XV or wave index outside its table is the caller's to report.
    }
    for (int i = 0; i < track.GetRowCount(); ++i) {
        if (!track.GetRowByIndex(i)) {
            std::abort();
        }
    }
}

KelScoreTrack* ReadTrack(KelDataRoot& root, std::span<const std::uint8_t> bytes)
{
    return static_cast<KelScoreTrack*>(FuzzReadTrack(root, kKelTrackTypeScore, bytes));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDocumentSetup setup;
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    KelDataRoot root;
    switch (data[0] % 4) {
    case 0: {
        // The body with each format type in its first byte.
        for (std::uint8_t format = 0; format <= 4; ++format) {
            Bytes body(bytes.begin(), bytes.end());
            if (body.empty()) {
                body.push_back(0);
            }
            body[0] = format;
            auto* track = static_cast<KelScoreTrack*>(root.CreateTrack(kKelTrackTypeScore, false));
            root.AddTrackTail(track, false);
            track->SetTrackNumber(5 + format % 3);
            track->SetTrackData(Chunk(track->GetTrackNumber(), body));
            Exercise(*track);
        }
        break;
    }
    case 1:
    case 2:
        if (KelScoreTrack* track = ReadTrack(root, bytes)) {
            Exercise(*track);
            const Bytes written = FuzzWrittenBytes(*track);
            KelDataRoot again;
            KelScoreTrack* back = ReadTrack(again, written);
            if (!back || FuzzWrittenBytes(*back) != written) {
                std::abort();
            }
        }
        break;
    default: {
        // The same bytes as the setup messages and as the play-range entries of a format-2 track.
        const Bytes end = {0x00, 0xFF, 0x2F, 0x00};
        Bytes body = {2, 0, 2, 2};
        body.resize(20, 0);
        for (const Bytes& sub : {Sub("Mtsu", bytes), Sub("MspI", bytes), Sub("Mtsq", end)}) {
            body.insert(body.end(), sub.begin(), sub.end());
        }
        auto* track = static_cast<KelScoreTrack*>(root.CreateTrack(kKelTrackTypeScore, false));
        root.AddTrackTail(track, false);
        track->SetTrackNumber(7);
        track->SetTrackData(Chunk(7, body));
        KelScoreTrackProcessor processor(*track);
        processor.HasStreamSetupMessage();
        processor.SetStreamSetupValue(1);
        processor.ReadSetupGain();
        processor.UpdateSetupChunk();
        track->ParsePlayRanges(0);
        track->ParsePlayRanges(1);
        break;
    }
    }
    return 0;
}
