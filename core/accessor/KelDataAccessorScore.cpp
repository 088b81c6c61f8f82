// The score side of the accessor: the queries for new XV and audio events.
#include "core/accessor/KelDataAccessor.h"

#include "core/KelDataRoot.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelScoreTrackService.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"

namespace {

// Stops at the first score event that passes the test. A null track gives false, so callers can
// hand over the result of FindScoreTrack unchecked; items of other classes are skipped.
template <class Test> bool AnyScoreEvent(const KelTrack* track, Test test)
{
    if (track == nullptr) {
        return false;
    }
    for (const KelTrackItem* item : track->GetItems()) {
        if (const auto* event = dynamic_cast<const KelScoreEvent*>(item); event && test(*event)) {
            return true;
        }
    }
    return false;
}

bool IsNote(const KelScoreEvent& event)
{
    return event.GetType() == KelScoreEvent::kNote || event.GetType() == KelScoreEvent::kVelocityNote;
}

// The first channel of the sixteen a new wave note may take: 0 on a track numbered 6, 16 on one
// numbered 7; -1 on any other.
int FirstAudioChannel(const KelTrack& track)
{
    switch (track.GetTrackNumber()) {
    case 6:
        return 0;
    case 7:
        return 16;
    default:
        return -1;
    }
}

} // namespace

KelTrack* KelDataAccessor::FindScoreTrack() const
{
    return FindTrack(kKelTrackTypeScore);
}

bool KelDataAccessor::CanScoreTrackUseAudioEvents(const KelTrack& track) const
{
    const KelScoreTrackService* service = KelScoreTrackServiceOf(m_root);
    return service && service->CanUseAudioEvents(track);
}

bool KelDataAccessor::HasFreeScoreChannel(const KelTrack& track, int first) const
{
    const KelScoreTrackService* service = KelScoreTrackServiceOf(m_root);
    // A negative first channel, which FirstAudioChannel returns for other track numbers, ends the
    // test before the service is asked. Otherwise sixteen channels are searched: a first of 16
    // covers 16 to 31.
    return first >= 0 && service && service->FindFreeChannel(track, first, first + 15) >= 0;
}

bool KelDataAccessor::IsXvScriptUsed(int tableIndex) const
{
    return AnyScoreEvent(FindScoreTrack(), [tableIndex](const KelScoreEvent& event) {
        return event.GetType() == KelScoreEvent::kXvEvent && event.GetXvIndex() == tableIndex;
    });
}

bool KelDataAccessor::IsAudioDataUsed(int waveIndex) const
{
    return AnyScoreEvent(FindScoreTrack(), [waveIndex](const KelScoreEvent& event) {
        return IsNote(event) && event.IsWaveNote() && event.GetWaveIndex() == waveIndex;
    });
}

// Makes the decision for the four queries below. The menu form asks whether a command may be
// offered, the track form which track takes the event. The two results can differ: the menu form
// without a score track sets can to true and still returns null.
KelTrack* KelDataAccessor::ScoreTrackForNewEvent(bool audio, bool menu, bool& can) const
{
    can = false;
    // Only the menu form is refused by an existing audio track; the track form goes on regardless.
    if (menu && HasAudioTrack()) {
        return nullptr;
    }
    KelTrack* score = FindScoreTrack();
    if (score == nullptr) {
        // The command makes the track first.
        can = menu;
        return nullptr;
    }
    if (!CanScoreTrackUseAudioEvents(*score)) {
        return nullptr;
    }
    const bool tableHasChannel = audio ? !KelAudioWaveTableOf(m_root).GetAudioChannels().empty()
                                       : KelXvEventTableOf(m_root).GetXvChannel() >= 0;
    // Only the track form looks for an event of the kind already there.
    const bool holdsKind = !menu && AnyScoreEvent(score, [audio](const KelScoreEvent& event) {
        return audio ? IsNote(event) && event.IsWaveNote() : event.GetType() == KelScoreEvent::kXvEvent;
    });
    // One of the three is enough, and the channel search runs only when the first two fail. XV
    // events search channels 0 to 15 whatever the track number, while audio on track 7 searches 16
    // to 31.
    can = tableHasChannel || holdsKind || HasFreeScoreChannel(*score, audio ? FirstAudioChannel(*score) : 0);
    return can ? score : nullptr;
}

bool KelDataAccessor::CanAddXvEvent() const
{
    // The returned track is dropped here, because null can also mean that the track has yet to be
    // made.
    bool can = false;
    ScoreTrackForNewEvent(false, true, can);
    return can;
}

bool KelDataAccessor::CanAddAudioEvent() const
{
    bool can = false;
    ScoreTrackForNewEvent(true, true, can);
    return can;
}

KelTrack* KelDataAccessor::GetScoreTrackForNewXvEvent() const
{
    // The flag is dropped: in the track form it is true exactly when a track is returned.
    bool can = false;
    return ScoreTrackForNewEvent(false, false, can);
}

KelTrack* KelDataAccessor::GetScoreTrackForNewAudioEvent() const
{
    bool can = false;
    return ScoreTrackForNewEvent(true, false, can);
}
