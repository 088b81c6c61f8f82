/*
 * Answers the chart's questions about its document and carries out the rebuilds that follow an
 * edit. Look-ups go through a data accessor made for the one call, and rebuilds through a score
 * track processor that works under an access guard on the track. The root is set from outside and
 * may be null, in which case look-ups give null or false and the root-wide updates do nothing. The
 * frame is found from the chart's pane at the moment its panes are refreshed.
 */
#include "app/mainframe/KelChartDocumentLink.h"

#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/KelPanePlaceholder.h"
#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/accessor/KelDataAccessor.h"
#include "sound/score/KelScoreTrack.h"
#include "sound/score/KelScoreTrackProcessor.h"

#include <wx/toplevel.h>

namespace {

// The type code is tested before the cast, and a null track, another type or a failed cast all
// give null, so callers need a single test.
KelScoreTrack* AsScore(KelTrack* track)
{
    return track != nullptr && track->GetTypeCode() == KelChartDocument::kScoreTrackType
               ? dynamic_cast<KelScoreTrack*>(track)
               : nullptr;
}

} // namespace

KelScoreTrack* KelChartDocumentLink::GetScoreTrackForNewXvEvent()
{
    return m_root != nullptr ? AsScore(KelDataAccessor(*m_root).GetScoreTrackForNewXvEvent()) : nullptr;
}

KelScoreTrack* KelChartDocumentLink::GetScoreTrackForNewAudioEvent()
{
    return m_root != nullptr ? AsScore(KelDataAccessor(*m_root).GetScoreTrackForNewAudioEvent()) : nullptr;
}

bool KelChartDocumentLink::HasTrack(std::uint32_t typeCode)
{
    if (m_root == nullptr) {
        return false;
    }
    for (const KelTrack* track : m_root->GetTracks()) {
        if (track->GetTypeCode() == typeCode) {
            return true;
        }
    }
    return false;
}

bool KelChartDocumentLink::RefreshXvPart(KelScoreTrack& track)
{
    // The guard lives until the method returns, so the whole rebuild, with its result, is done
    // under it.
    KelAccessGuard guard(&track, m_root);
    return KelScoreTrackProcessor(track).RefreshXvPart(false);
}

bool KelChartDocumentLink::RebuildAudioPart(KelScoreTrack& track)
{
    KelAccessGuard guard(&track, m_root);
    return KelScoreTrackProcessor(track).RebuildAudioPart(false);
}

void KelChartDocumentLink::RefreshChartRows(KelScoreTrack& track)
{
    KelAccessGuard guard(&track, m_root);
    track.RefreshAudioItems();
}

void KelChartDocumentLink::LoadMixerSettings()
{
    if (m_root == nullptr) {
        return;
    }
    for (KelTrack* track : m_root->GetTracks()) {
        if (KelScoreTrack* score = AsScore(track)) {
            KelAccessGuard guard(score, m_root);
            KelScoreTrackProcessor(*score).LoadMixerSettings();
            // Only the first score track in the root's order has its settings loaded; later ones
            // are not looked at.
            return;
        }
    }
}

void KelChartDocumentLink::UpdateTrackViewMode()
{
    if (m_root != nullptr) {
        KelDataAccessor(*m_root).UpdateTrackViewMode();
    }
}

void KelChartDocumentLink::RefreshFramePanes()
{
    // The pane may stand in a window that is not the main frame; the cast then gives null and
    // nothing is refreshed.
    auto* frame = dynamic_cast<CMainFrame*>(wxGetTopLevelParent(m_pane));
    if (frame == nullptr) {
        return;
    }
    if (wxWindow* pane = frame->GetPane10()) {
        pane->Refresh();
    }
    if (frame->GetPlayInfoBar() != nullptr) {
        frame->UpdatePlayInfoBar();
    }
}
