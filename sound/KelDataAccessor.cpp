/*
 * Turns the master track's events into the records of a tempo map, and derives the audio range
 * setting from the document's score tracks. A rebuild finds the master track and the map, resets
 * the map, gathers the three event lists into one, sorts it by time and adds a new record for each
 * mark, time signature and tempo. The events stay with the master track; the map receives records
 * of its own.
 */
#include "sound/KelDataAccessor.h"

#include "core/KelDataRoot.h"
#include "core/KelDocumentEnvironment.h"
#include "core/KelPlayMode.h"
#include "core/KelPtrList.h"
#include "core/KelModelRegistry.h"
#include "sound/KelMasterTrack.h"
#include "sound/KelRootTempoMap.h"
#include "sound/KelTempoMap.h"

namespace {

template <class T> void Collect(KelTypedPtrList<KelMasterEvent>& out, const KelTypedPtrList<T>& list)
{
    KelTypedPtrListIterator<T> it(list);
    for (T* event = nullptr; it.Next(event);) {
        out.Append(event);
    }
}

} // namespace

void KelDataAccessor::ResetTempoMap(KelTempoMap& map)
{
    map.Reset();
    map.SetInitialTempo(120);
    map.SetInitialTimeSignature(4, 4);
}

KelMasterTrack* KelDataAccessor::FindMasterTrack() const
{
    for (KelTrack* track : m_root.GetTracks()) {
        // Tests the master bit rather than the whole type code. The search ends at the first track
        // with that bit, and the answer is null if that track is not a KelMasterTrack object.
        if ((track->GetTypeCode() & kKelTrackTypeMaster) != 0) {
            return dynamic_cast<KelMasterTrack*>(track);
        }
    }
    return nullptr;
}

bool KelDataAccessor::IsAudioRangeExtended() const
{
    if (!KelRegistryOf(&m_root).GetTrackMaker(kKelTrackTypeScore)) {
        return false;
    }
    bool numbered7 = false;
    bool numbered6 = false;
    for (const KelTrack* track : m_root.GetTracks()) {
        if ((track->GetTypeCode() & kKelTrackTypeScore) != 0) {
            numbered7 = numbered7 || track->GetTrackNumber() == 7;
            numbered6 = numbered6 || track->GetTrackNumber() == 6;
        }
    }
    // Number 7 decides on its own, whatever the mode. In board mode a document without score
    // tracks also gives true, and one with only a number 6 gives false.
    return numbered7 || (m_root.GetEnvironment().GetPlayMode() == kKelPlayModeBoard && !numbered6);
}

KelMasterTrack* KelDataAccessor::RebuildTempoMap(KelTempoMap* map)
{
    KelMasterTrack* master = FindMasterTrack();
    if (map == nullptr) {
        map = KelFindTempoMap(&m_root);
    }
    // A master track without a map is still returned, so a non-null answer does not prove that a
    // map was rebuilt.
    if (master == nullptr || map == nullptr) {
        return master;
    }
    ResetTempoMap(*map);

    KelTypedPtrList<KelMasterEvent> events;
    Collect(events, master->GetTimeSignatureEvents());
    Collect(events, master->GetTempoEvents());
    Collect(events, master->GetMarkEvents());
    // With no events the map keeps the defaults of 120 and 4/4 just set.
    if (events.GetCount() == 0) {
        return master;
    }
    // The lists are joined by kind, so sorting is needed to mix them by time. The comparison
    // answers 1 only when a is later than b; equal times give 0.
    KelPtrListSorter(events).Sort([](void* a, void* b) -> std::uint8_t {
        return static_cast<KelMasterEvent*>(a)->GetTime() > static_cast<KelMasterEvent*>(b)->GetTime() ? 1
                                                                                                       : 0;
    });

    ResetTempoMap(*map);
    KelTypedPtrListIterator<KelMasterEvent> marks(events);
    // Marks go in during a pass of their own, before any time signature or tempo. The second pass
    // then adds those two kinds together, in time order.
    for (KelMasterEvent* event = nullptr; marks.Next(event);) {
        if (event->GetKind() == KelMasterEvent::kMark) {
            map->AddOtherRecord(std::make_unique<KelTempoMark>(event->GetTime()));
        }
    }
    KelTypedPtrListIterator<KelMasterEvent> others(events);
    for (KelMasterEvent* event = nullptr; others.Next(event);) {
        if (event->GetKind() == KelMasterEvent::kTimeSignature) {
            // The kind checked above is what makes this static cast valid, so an event's kind must
            // match its class.
            const auto* signature = static_cast<const KelTimeSignatureEvent*>(event);
            map->AddTimeSignature(std::make_unique<KelTimeSignatureRecord>(
                event->GetTime(), signature->GetNumerator(), signature->GetDenominatorExponent()));
        } else if (event->GetKind() == KelMasterEvent::kTempo) {
            const auto* tempo = static_cast<const KelTempoEvent*>(event);
            map->AddTempo(std::make_unique<KelTempoRecord>(event->GetTime(), tempo->GetTempo()));
        }
    }
    return master;
}
