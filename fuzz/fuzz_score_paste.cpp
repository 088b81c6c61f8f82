// fuzz-libs: vosk_score vosk_core_document
// Score-event clipboard data on any bytes, pasted into a score track (with an audio item in slot 0 and a
// script in slot 1) at an offset and at the cursor on a selected row. Every count and size is checked against the bytes left; what went in keeps the track in
// time order, is one undo step, and leaves a document that saves and loads.
#include "FuzzDocumentSetup.h"
#include "FuzzSavedDocument.h"

#include "core/KelDataRoot.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "sound/score/KelScoreTrack.h"
#include "sound/score/KelScoreTrackProcessor.h"

#include <cstdlib>
#include <span>
#include <vector>

namespace {

void CheckTimeOrder(const KelScoreTrack& track)
{
    std::uint32_t last = 0;
    for (const KelTrackItem* item : track.GetItems()) {
        if (item->GetTime() < last) {
            std::abort();
        }
        last = item->GetTime();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDocumentSetup setup;
    const std::span<const std::uint8_t> blob(data, size);

    KelDataRoot root;
    // A format-2 track numbered 6 whose channel 2 plays audio items.
    const std::vector<std::uint8_t> sequence = {0x00, 0xB2, 0x00, 125, 0x00, 0xC2, 0x00, 0x00,
                                                0x82, 0x00, 0x10, 0x00, 0xFF, 0x2F, 0x00};
    std::vector<std::uint8_t> body = {2, 0, 2, 2};
    body.resize(20, 0);
    body.insert(body.end(), {'M', 't', 's', 'q', 0, 0, 0, static_cast<std::uint8_t>(sequence.size())});
    body.insert(body.end(), sequence.begin(), sequence.end());
    std::vector<std::uint8_t> chunk = {'M', 'T', 'R', 6, 0, 0, 0, static_cast<std::uint8_t>(body.size())};
    chunk.insert(chunk.end(), body.begin(), body.end());
    auto* track = static_cast<KelScoreTrack*>(root.CreateTrack(kKelTrackTypeScore, false));
    root.AddTrackTail(track, false);
    track->SetTrackNumber(6);
    track->SetTrackData(chunk);
    // 8-bit mono samples at 8000 Hz.
    const std::uint8_t wave[] = {0x01, 0x1F, 0x40, 0x80, 0x81, 0x82, 0x83, 0x84};
    KelAudioWaveTableOf(root).SetAt(0, std::make_unique<KelAudioWave>());
    KelAudioWaveTableOf(root).GetAt(0)->SetData(wave, sizeof wave);
    KelXvEventTableOf(root).SetAt(1, std::make_unique<KelXvScript>());
    KelXvEventTableOf(root).GetAt(1)->SetBytes("XV#Jab");

    const int before = track->GetItemCount();
    KelScoreTrackProcessor processor(*track);
    processor.PasteEventsAt(blob, size > 0 ? data[0] * 1000 : 0);
    CheckTimeOrder(*track);
    if (root.GetGroupCount(kKelUndoStack) > 0) {
        root.Undo();
    }
    if (track->GetItemCount() != before) {
        std::abort();
    }
    if (KelTrackChartLane* row = track->GetRowByIndex(2)) {
        row->SetSelected(true);
    }
    processor.PasteEvents(blob);
    CheckTimeOrder(*track);
    FuzzCheckSavedDocumentLoads(root);
    return 0;
}
