/*
 * Carries out commands on the whole document: making sure of a graphics track, refreshing its text
 * and planes, resetting the sound side, and deleting or showing selected tracks. The resets share
 * two helpers, one that removes tracks by type and one that empties the play part of the contents
 * information, and they notify the views last, when tracks, contents and tables agree again. Loops
 * that remove tracks gather them first, because removal changes the root's list.
 */
#include "core/accessor/KelDataAccessor.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/KelProgramSink.h"
#include "core/KelTrack.h"
#include "core/KelUndoScope.h"
#include "core/KelViewHint.h"
#include "core/font/KelFontManager.h"
#include "graphics/KelEventIterators.h"
#include "graphics/KelGraphicsEnvironment.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelTextBlockEvent.h"
#include "graphics/KelTextEvent.h"
#include "sound/KelAacDataList.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelRootTempoMap.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"

#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kMsgMemoryInsufficient = 25028;

// The font kind of the text events' fonts, which the font manager keeps apart from the document's.
constexpr int kTextEventFontKind = 3;

// Collected first: a removal changes the list being walked.
void RemoveTracksOfMask(KelDataRoot& root, std::uint32_t mask)
{
    std::vector<KelTrack*> doomed;
    for (KelTrack* track : root.GetTracks()) {
        // Type codes are bits to be tested against the mask. Codes from kKelTrackTypeUnknown
        // upwards are passed over, even when they share a bit with it.
        if (track->GetTypeCode() < kKelTrackTypeUnknown && (track->GetTypeCode() & mask) != 0) {
            doomed.push_back(track);
        }
    }
    for (KelTrack* track : doomed) {
        root.RemoveTrack(track, true);
    }
}

// The contents information of a document without play data.
void ClearPlayContents(KelDataRoot& root, bool tagFields)
{
    // The changes are made on this local object and reach the root with the KelSetContentsInfo
    // call at the end, so leaving that out would lose them all.
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    info.RemoveAllDataItems();
    // False keeps both kinds of tag fields; RemoveUnusedScoreTrack uses it that way.
    if (tagFields) {
        info.RemoveAllTagFields();
        info.RemoveAllExtraTagFields();
    }
    info.optionTexts[0].clear();
    static const std::uint8_t kNoPlayFlags[3] = {0, 1, 0};
    info.optionFlags.Assign(kNoPlayFlags, 3);
    info.xvTag.Assign(nullptr, 0);
    info.importedFileName.clear();
    KelSetContentsInfo(root, info);
}

} // namespace

// Does nothing when a graphics track exists. A failure is swallowed, so a caller that needs the
// track has to look for it afterwards.
void KelDataAccessor::EnsureGraphicsTrack()
{
    for (const KelTrack* existing : m_root.GetTracks()) {
        if (existing->GetTypeCode() == kKelTrackTypeGraphics) {
            return;
        }
    }
    // Declared outside the try so that the handler can tell the two failures apart: null when
    // creating threw, set when adding to the list threw.
    KelTrack* track = nullptr;
    try {
        track = m_root.CreateTrack(kKelTrackTypeGraphics, true);
        m_root.AddTrackTail(track, true);
    } catch (...) {
        // Not in the list: the number it took goes back with it.
        if (track) {
            m_root.ReleaseTrackNumber(kKelTrackTypeGraphics, track->GetTrackNumber());
            delete track;
        }
        return;
    }
    // Reached for a track made here alone; one that was already there returned earlier and keeps
    // its mark as it is.
    track->SetProgramMade();
}

void KelDataAccessor::RefreshTextBlockEvents()
{
    if (KelGraphicsTrack* track = FirstGraphicsTrack()) {
        KelBlockEventIterator it(*track, kKelEventKindTextBlock);
        for (KelEvent* event = it.Next(); event; event = it.Next()) {
            if (auto* block = dynamic_cast<KelTextBlockEvent*>(event)) {
                block->Relayout();
            }
        }
    }
}

void KelDataAccessor::ApplyPlaneMask()
{
    if (KelGraphicsTrack* track = FirstGraphicsTrack()) {
        KelGraphicsEventOperator(*track, &m_root).ApplyEditablePlanes(m_root.GetPlaneMask());
    }
}

void KelDataAccessor::RebuildTextEventFonts()
{
    // The old fonts go before the events select theirs again. In the other order the release would
    // take away the fonts just selected.
    if (KelFontManager* manager = KelGetGraphicsEnvironment().GetFontManager()) {
        manager->ReleaseFontsOfKind(kTextEventFontKind);
    }
    for (KelTrack* track : m_root.GetTracks()) {
        if (track->GetTypeCode() != kKelTrackTypeGraphics) {
            continue;
        }
        KelBlockEventIterator it(*track, kKelEventKindText | kKelEventKindTextBlock);
        for (KelEvent* event = it.Next(); event; event = it.Next()) {
            if (auto* text = dynamic_cast<KelTextEvent*>(event)) {
                text->SelectFont();
            }
        }
    }
}

// Takes away all four kinds of sound track and the data their events refer to: XV events, waves
// and AAC data.
void KelDataAccessor::ResetSoundData()
{
    m_root.Clear(0);
    KelResetTempoMap(KelTempoMapOf(m_root));
    RemoveTracksOfMask(m_root,
                       kKelTrackTypeScore | kKelTrackTypeAudio | kKelTrackTypeMaster | kKelTrackTypeAac);
    ClearPlayContents(m_root, true);
    KelXvEventTableOf(m_root).RemoveAll();
    KelAudioWaveTableOf(m_root).RemoveAll();
    KelAacDataListOf(m_root).Reset();
    m_root.UpdateAllViews(KelDataRootHint(kKelHintRefreshAll, &m_root));
}

// Narrower than ResetSoundData: audio and AAC tracks stay, and so does the AAC data list. The XV
// event and wave tables are emptied in both.
void KelDataAccessor::ResetPlayInformation()
{
    m_root.Clear(0);
    KelResetTempoMap(KelTempoMapOf(m_root));
    RemoveTracksOfMask(m_root, kKelTrackTypeScore | kKelTrackTypeMaster);
    ClearPlayContents(m_root, true);
    KelXvEventTableOf(m_root).RemoveAll();
    KelAudioWaveTableOf(m_root).RemoveAll();
    m_root.UpdateAllViews(KelDataRootHint(kKelHintRefreshAll, &m_root));
}

// Returns whether a track was removed; with nothing selected it is false and the player is not
// told.
bool KelDataAccessor::DeleteSelectedTracks()
{
    bool removed = false;
    bool playTrack = false;
    {
        // The braces close the undo step before the player content is invalidated, so the program
        // hears of it when the removal is complete.
        KelUndoScope step(m_root, kMsgMemoryInsufficient);
        std::vector<KelTrack*> selected;
        for (KelTrack* track : m_root.GetTracks()) {
            if (track->IsSelected()) {
                selected.push_back(track);
            }
        }
        for (KelTrack* track : selected) {
            // Read before the removal, since the track may not be used after it.
            const std::uint32_t type = track->GetTypeCode();
            playTrack = playTrack || type == kKelTrackTypeScore || type == kKelTrackTypeAudio;
            m_root.RemoveTrack(track, true);
            removed = true;
        }
    }
    if (playTrack) {
        if (KelProgramSink* program = KelRegistryOf(&m_root).GetProgramSink()) {
            program->InvalidatePlayerContent();
        }
    }
    return removed;
}

// Shows the first selected track in list order and stops there, however many are selected.
bool KelDataAccessor::ShowSelectedTrackInformation()
{
    for (KelTrack* track : m_root.GetTracks()) {
        if (track->IsSelected()) {
            track->ShowInformation();
            return true;
        }
    }
    return false;
}

// Returns 1 when the score side was removed and 0 when it was left alone. It must be one the
// program made itself, and nothing may use it any more: no wave, no XV event, no AAC data.
int KelDataAccessor::RemoveUnusedScoreTrack()
{
    const KelTrack* score = FindScoreTrack();
    // Track number 6 or 7 must be in use among the score tracks; with neither, nothing is removed.
    if (!score || !score->IsProgramMade() ||
        (!m_root.IsTrackNumberUsed(kKelTrackTypeScore, 6) &&
         !m_root.IsTrackNumberUsed(kKelTrackTypeScore, 7))) {
        return 0;
    }
    // A missing track holds nothing, so the two lookups below may give null.
    const auto holds = [](const KelTrack* track, auto test) {
        if (track) {
            for (const KelTrackItem* item : track->GetItems()) {
                if (const auto* event = dynamic_cast<const KelScoreEvent*>(item); event && test(*event)) {
                    return true;
                }
            }
        }
        return false;
    };
    // A wave index of 0 is a wave in use; a negative one means that the event has none.
    if (holds(GetScoreTrackForNewAudioEvent(),
              [](const KelScoreEvent& e) { return e.GetWaveIndex() >= 0; }) ||
        holds(GetScoreTrackForNewXvEvent(),
              [](const KelScoreEvent& e) { return e.GetType() == KelScoreEvent::kXvEvent; }) ||
        KelAacDataListOf(m_root).GetCount() > 0) {
        return 0;
    }
    KelResetTempoMap(KelTempoMapOf(m_root));
    RemoveTracksOfMask(m_root, kKelTrackTypeScore | kKelTrackTypeAudio | kKelTrackTypeMaster);
    ClearPlayContents(m_root, false);
    // Comes after the tracks are gone, because the type is worked out from the tracks that are
    // left.
    UpdateContentsType();
    const std::uint32_t context = m_root.GetCurrentContext();
    // Skips the Clear call when this runs as part of an undo or redo; the rest of the removal is
    // the same there.
    if (context != kKelContextListUndo && context != kKelContextListRedo) {
        m_root.Clear(0);
    }
    m_root.UpdateAllViews(KelDataRootHint(kKelHintRefreshAll, &m_root));
    return 1;
}
