// fuzz-libs: vosk_core_document
// The master and audio tracks on any bytes (the first byte picks the track): the track's "UNKT" record
// read into a track of a document's data root as the document's reader makes it, and the bytes as the
// chunk body an import hands to SetTrackData. A record that reads writes exactly its stated size and
// reads back to the same bytes; whatever the body, the track's events and rows are walked.
#include "FuzzDocumentSetup.h"
#include "FuzzWrittenBytes.h"

#include "core/KelAccessGuard.h"
#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "sound/KelAudioTrack.h"
#include "sound/KelMasterTrack.h"

#include <cstdlib>
#include <span>
#include <vector>

namespace {

// A track of the root, as the document's reader makes one; null when the record is refused.
KelTrack* ReadTrack(KelDataRoot& root, std::uint32_t type, std::span<const std::uint8_t> bytes)
{
    KelTrack* track = root.CreateTrack(type, false);
    root.AddTrackTail(track, false);
    try {
        KelArchive in(bytes);
        KelAccessGuard guard(track, &root);
        track->Read(in);
    } catch (const KelArchiveException&) {
        return nullptr;
    } catch (const KelUserException&) {
        return nullptr;
    }
    return track;
}

template <class Track> void Walk(const Track& track)
{
    for (int i = 0; i < track.GetRowCount(); ++i) {
        if (!track.GetRowByIndex(i)) {
            std::abort();
        }
    }
    (void)track.GetLength();
}

template <class Track> void Fuzz(std::uint32_t type, std::span<const std::uint8_t> bytes)
{
    {
        KelDataRoot root;
        if (KelTrack* track = ReadTrack(root, type, bytes)) {
            Walk(dynamic_cast<Track&>(*track));
            const std::vector<std::uint8_t> written = FuzzWrittenBytes(*track);
            KelDataRoot again;
            KelTrack* back = ReadTrack(again, type, written);
            if (!back || FuzzWrittenBytes(*back) != written) {
                std::abort();
            }
        }
    }
    Track track(nullptr);
    if (track.SetTrackData(bytes) == 0) {
        Walk(track);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDocumentSetup setup;
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    if ((data[0] & 1) == 0) {
        Fuzz<KelMasterTrack>(kKelTrackTypeMaster, bytes);
    } else {
        Fuzz<KelAudioTrack>(kKelTrackTypeAudio, bytes);
    }
    return 0;
}
