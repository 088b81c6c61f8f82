/*
 * Answers questions about a whole document by walking its tracks afresh on each call, so an answer
 * holds only until the document changes. The score questions mostly hand a test to one shared walk
 * that stops at the first match; the graphics questions visit the graphics tracks and, for
 * references, the events in them. CountReferredImages and CountReferredBitmaps put the matching
 * reference query to each object number. SyncTempoMap is the method that writes: it refills a
 * tempo map from the master track's events.
 */
#include "core/accessor/KelDataAccessor.h"

#include "core/KelDataRoot.h"
#include "core/KelDocumentEnvironment.h"
#include "core/KelModelRegistry.h"
#include "core/KelPlayMode.h"
#include "core/KelPtrList.h"
#include "core/KelTrackIterator.h"
#include "core/KelUnknownTrack.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelDocumentGeometry.h"
#include "graphics/KelEventIterators.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageData.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelTextEvent.h"
#include "sound/KelAacDataList.h"
#include "sound/KelMasterTrack.h"
#include "sound/KelRootTempoMap.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelScoreTrackQuery.h"
#include "sound/KelSoundParts.h"
#include "sound/KelTempoMap.h"
#include "terminal/config/KelDisplayConfig.h"
#include "terminal/config/KelDisplayConfigPart.h"

#include <algorithm>

namespace {

// The first byte of a score track's chunk body; -1 without one.
int ScoreFormatType(const KelTrack& track)
{
    // The track's own score query has precedence; only a track without one is read through its
    // kept bytes. The -1 fallback lies outside the ranges the callers test, so a track without a
    // body matches none of them.
    if (const KelScoreTrackQuery* score = KelFindScoreTrackQuery(&track)) {
        return score->GetFormatType();
    }
    const auto* unknown = dynamic_cast<const KelUnknownTrack*>(&track);
    return unknown && !unknown->GetChunkData().empty() ? unknown->GetChunkData()[0] : -1;
}

bool IsScoreClass(const KelTrack& track)
{
    return (track.GetTypeCode() & kKelTrackTypeScore) != 0;
}

template <class Test> bool AnyScoreTrack(const KelDataRoot& root, Test test)
{
    KelTrackIterator it(root, kKelTrackTypeScore);
    for (KelTrack* track = it.GetFirst(); track; track = it.GetNext()) {
        if (test(*track)) {
            return true;
        }
    }
    return false;
}

template <class T>
void CollectMasterEvents(KelTypedPtrList<KelMasterEvent>& out, const KelTypedPtrList<T>& list)
{
    KelTypedPtrListIterator<T> it(list);
    for (T* event = nullptr; it.Next(event);) {
        // The three event classes are gathered as pointers to their common base, so that one list
        // can hold and sort them together.
        out.Append(event);
    }
}

template <class Visit> void ForEachGraphicsTrack(const KelDataRoot& root, Visit visit)
{
    for (KelTrack* track : root.GetTracks()) {
        // The type code must equal the graphics type exactly, and the cast is still checked:
        // CopyCodes can give a KelUnknownTrack the code of another class. The walk has no early
        // exit, so a visitor that has its answer must do nothing on later tracks.
        if (track->GetTypeCode() == kKelTrackTypeGraphics) {
            if (auto* graphics = dynamic_cast<KelGraphicsTrack*>(track)) {
                visit(*graphics);
            }
        }
    }
}

} // namespace

KelTrack* KelDataAccessor::FindTrack(std::uint32_t typeMask) const
{
    for (KelTrack* track : m_root.GetTracks()) {
        // A code at or above kKelTrackTypeUnknown is passed over even when it shares a bit with
        // the mask, so such a track is not taken for one of a known type.
        if (track->GetTypeCode() < kKelTrackTypeUnknown && (track->GetTypeCode() & typeMask) != 0) {
            return track;
        }
    }
    return nullptr;
}

bool KelDataAccessor::IsAnyTrackBusy() const
{
    for (const KelTrack* track : m_root.GetTracks()) {
        if (track->GetBusyCount() != 0) {
            return true;
        }
    }
    return false;
}

bool KelDataAccessor::HasScoreTrack() const
{
    return KelTrackIterator(m_root, kKelTrackTypeScore).GetFirst() != nullptr;
}

bool KelDataAccessor::HasAudioTrack() const
{
    return KelTrackIterator(m_root, kKelTrackTypeAudio).GetFirst() != nullptr;
}

bool KelDataAccessor::HasScoreTrackFormat7() const
{
    return AnyScoreTrack(m_root, [](const KelTrack& t) { return std::uint16_t(t.GetTrackNumber()) == 7; });
}

bool KelDataAccessor::HasScoreTrackFormat6() const
{
    return AnyScoreTrack(m_root, [](const KelTrack& t) { return std::uint16_t(t.GetTrackNumber()) == 6; });
}

bool KelDataAccessor::HasScoreFormatType1To3() const
{
    return AnyScoreTrack(m_root, [](const KelTrack& t) {
        const int format = ScoreFormatType(t);
        return format >= 1 && format <= 3;
    });
}

bool KelDataAccessor::HasScoreSetupValue1Or2() const
{
    return AnyScoreTrack(m_root, [](const KelTrack& t) {
        const int format = ScoreFormatType(t);
        // Narrower than the test for 1 to 3: type 3 does not count, nor does type 1 or 2 in a
        // track numbered 6.
        return t.GetTrackNumber() != 6 && (format == 1 || format == 2);
    });
}

bool KelDataAccessor::HasFormatType0ScoreTrack() const
{
    bool numbered = false;
    for (const KelTrack* track : m_root.GetTracks()) {
        if (!IsScoreClass(*track)) {
            continue;
        }
        const int format = ScoreFormatType(*track);
        // One track of format 1 to 3 settles the answer for the document, even after a suitable
        // track was seen, so the loop cannot stop at the first numbered one. A track numbered 5 of
        // format 0 followed by one of format 2 gives false.
        if (format >= 1 && format <= 3) {
            return false;
        }
        // A track numbered 0 or 6 neither qualifies the document nor rules it out. Formats outside
        // 1 to 3, including the -1 of a missing body, reach this line.
        numbered = numbered || (track->GetTrackNumber() >= 1 && track->GetTrackNumber() != 6);
    }
    return numbered;
}

bool KelDataAccessor::HasScoreOrAacData() const
{
    // The first score track answers through the report form of its chunk rebuild.
    if (KelTrack* track = FindTrack(kKelTrackTypeScore)) {
        if (KelScoreTrackQuery* score = KelFindScoreTrackQuery(track); score && score->ReportsContent()) {
            return true;
        }
    }
    // Reached also when a score track exists but has no query or reports no content, so the AAC
    // list then decides alone.
    return KelAacDataListOf(m_root).GetCount() > 0;
}

bool KelDataAccessor::HasImageLimitFlag() const
{
    return m_root.GetTq7Flag() != 0;
}

KelGraphicsTrack* KelDataAccessor::FirstGraphicsTrack() const
{
    return dynamic_cast<KelGraphicsTrack*>(FindTrack(kKelTrackTypeGraphics));
}

bool KelDataAccessor::IsImageReferred(std::int32_t number) const
{
    bool found = false;
    ForEachGraphicsTrack(m_root, [&](KelGraphicsTrack& track) {
        KelBlockEventIterator it(track, kKelEventKindImage | kKelEventKindImageTile);
        // Testing found before the body keeps a hit from being overwritten by the next event, and
        // ends the loop at once on the tracks that follow. An event that is not a KelImageEvent
        // counts as no match.
        for (KelEvent* event = it.Next(); event && !found; event = it.Next()) {
            const auto* image = dynamic_cast<const KelImageEvent*>(event);
            found = image && image->GetImageNumber() == number;
        }
    });
    return found;
}

bool KelDataAccessor::IsBitmapReferred(std::int32_t number) const
{
    bool found = false;
    ForEachGraphicsTrack(m_root, [&](KelGraphicsTrack& track) {
        KelBlockEventIterator it(track, kKelEventKindBitmap | kKelEventKindBitmapTile);
        for (KelEvent* event = it.Next(); event && !found; event = it.Next()) {
            const auto* bitmap = dynamic_cast<const KelBitmapEvent*>(event);
            found = bitmap && bitmap->GetBitmapNumber() == number;
        }
    });
    return found;
}

int KelDataAccessor::CountReferredImages() const
{
    int count = 0;
    ForEachGraphicsTrack(m_root, [&](const KelGraphicsTrack& track) {
        for (std::int32_t number = 0; number <= 255; ++number) {
            // The lookup in the track comes first, so the walk over the document's events runs
            // only for numbers that are registered.
            count += track.FindImage(number) && IsImageReferred(number) ? 1 : 0;
        }
    });
    return count;
}

int KelDataAccessor::CountReferredBitmaps() const
{
    int count = 0;
    ForEachGraphicsTrack(m_root, [&](const KelGraphicsTrack& track) {
        for (std::int32_t number = 0; number <= 255; ++number) {
            count += track.FindBitmap(number) && IsBitmapReferred(number) ? 1 : 0;
        }
    });
    return count;
}

int KelDataAccessor::CountRegisteredImages() const
{
    const KelGraphicsTrack* track = FirstGraphicsTrack();
    // Images and bitmaps are summed, whether or not an event refers to them, and only the first
    // graphics track is counted.
    return track ? static_cast<int>(track->GetImageList().size() + track->GetBitmapList().size()) : 0;
}

int KelDataAccessor::CountBitmapTextEvents() const
{
    KelGraphicsTrack* track = FirstGraphicsTrack();
    int count = 0;
    if (track) {
        KelBlockEventIterator it(*track, kKelEventKindBitmapText);
        for (KelEvent* event = it.Next(); event; event = it.Next()) {
            ++count;
        }
    }
    return count;
}

bool KelDataAccessor::GetMaxImageSize(std::int32_t& width, std::int32_t& height) const
{
    width = height = 0;
    bool found = false;
    ForEachGraphicsTrack(m_root, [&](const KelGraphicsTrack& track) {
        for (std::int32_t number = 0; number <= 255; ++number) {
            if (const KelImageData* image = track.FindImage(number)) {
                const KelRect rect = image->GetRect();
                // The two maxima are independent: images of 100 by 20 and 30 by 80 give 100 by 80,
                // a size that no single image need have.
                width = std::max(width, rect.right - rect.left);
                height = std::max(height, rect.bottom - rect.top);
                found = true;
            }
        }
    });
    return found;
}

bool KelDataAccessor::HasTextEventNot12() const
{
    bool found = false;
    ForEachGraphicsTrack(m_root, [&](KelGraphicsTrack& track) {
        KelBlockEventIterator it(track, kKelEventKindText | kKelEventKindTextBlock);
        for (KelEvent* event = it.Next(); event && !found; event = it.Next()) {
            const auto* text = dynamic_cast<const KelTextEvent*>(event);
            found = text && text->GetFontSize() != kKelDefaultFontSize;
        }
    });
    return found;
}

bool KelDataAccessor::HasImageOfFormat2() const
{
    bool found = false;
    ForEachGraphicsTrack(m_root, [&](const KelGraphicsTrack& track) {
        for (const auto& image : track.GetImageList()) {
            found = found || image->GetImageType() == KelImageData::kTypeGif;
        }
    });
    return found;
}

void KelDataAccessor::GetDisplayGeometry(KelDisplayGeometry& out) const
{
    // Without a graphics track the origin designation keeps the caller's value.
    KelDisplayRect rect;
    // Only the origin is carried in; the other fields start from a new rect, so none of the
    // caller's earlier values for them survives.
    rect.origin = out.origin;
    KelGetDisplayGeometry(m_root, rect);
    out.displayWidth = rect.displayWidth;
    out.displayHeight = rect.displayHeight;
    out.drawingLeft = rect.x;
    out.drawingTop = rect.y;
    out.drawingWidth = rect.width;
    out.drawingHeight = rect.height;
    out.areaWidth = rect.areaWidth;
    out.areaHeight = rect.areaHeight;
    out.origin = rect.origin;
}

KelMasterTrack* KelDataAccessor::FindMasterTrack() const
{
    return dynamic_cast<KelMasterTrack*>(FindTrack(kKelTrackTypeMaster));
}

bool KelDataAccessor::IsAudioRangeExtended() const
{
    // This comes before the track tests, so without a maker for score tracks the answer is false
    // whatever the document holds.
    if (!KelRegistryOf(&m_root).GetTrackMaker(kKelTrackTypeScore)) {
        return false;
    }
    // A track numbered 7 decides alone, even beside one numbered 6. In board mode a document
    // without a score track also gives true, since it has none numbered 6.
    return HasScoreTrackFormat7() ||
           (m_root.GetEnvironment().GetPlayMode() == kKelPlayModeBoard && !HasScoreTrackFormat6());
}

KelMasterTrack* KelDataAccessor::SyncTempoMap(KelTempoMap* map)
{
    KelMasterTrack* master = FindMasterTrack();
    if (map == nullptr) {
        map = KelFindTempoMap(&m_root);
    }
    // Both are needed before anything is changed; a caller can get a master track back although no
    // map was found to fill.
    if (master == nullptr || map == nullptr) {
        return master;
    }
    // Resetting ahead of the empty check makes a master track without events leave the map at its
    // defaults instead of keeping old records.
    KelResetTempoMap(*map);

    KelTypedPtrList<KelMasterEvent> events;
    CollectMasterEvents(events, master->GetTimeSignatureEvents());
    CollectMasterEvents(events, master->GetTempoEvents());
    CollectMasterEvents(events, master->GetMarkEvents());
    if (events.GetCount() == 0) {
        return master;
    }
    // The lists were appended one behind the other, so their times are not yet in order:
    // signatures at 0 and 960 followed by a tempo at 480 become 0, 480, 960. Adding signatures and
    // tempos in time order below depends on this sort.
    KelPtrListSorter(events).Sort(CompareItemTimes<KelMasterEvent>);

    KelResetTempoMap(*map);
    KelTypedPtrListIterator<KelMasterEvent> marks(events);
    for (KelMasterEvent* event = nullptr; marks.Next(event);) {
        // Marks get a pass of their own, so they are all in the map before the first signature or
        // tempo, whatever their times.
        if (event->GetKind() == KelMasterEvent::kMark) {
            map->AddOtherRecord(std::make_unique<KelTempoMark>(event->GetTime()));
        }
    }
    KelTypedPtrListIterator<KelMasterEvent> others(events);
    for (KelMasterEvent* event = nullptr; others.Next(event);) {
        if (event->GetKind() == KelMasterEvent::kTimeSignature) {
            // The static casts rest on GetKind alone, so an event's kind must match its class.
            // Marks fall through both branches, having been added by the first pass.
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
