#include "app/editsink/KelAppGraphicsEditSink.h"

#include "app/commands/KelCommandIds.h"
#include "app/commands/KelWindowOpeners.h"
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/KelGraphicsPaneSlot.h"
#include "app/settings/KelAppSettings.h"
#include "core/KelEdition.h"
#include "graphics/KelGraphicsTrack.h"
#include "views/graphics/KelGraphicsTrackInfoDlg.h"
#include "views/graphics/KelGraphicsTrackView.h"
#include "views/graphics/pane/KelGraphicsTrackPane.h"

KelGraphicsTrackPane* KelAppGraphicsEditSink::TrackPane() const
{
    CMainFrame* frame = m_frame ? m_frame() : nullptr;
    KelGraphicsTrackView* view = frame ? KelGetGraphicsTrackView(frame->GetPane01()) : nullptr;
    return view ? view->GetTrackPane() : nullptr;
}

bool KelAppGraphicsEditSink::EditEvent(KelEvent& /*event*/, KelWindowRef /*parent*/, KelBlock* /*block*/,
                                       int /*firstPage*/)
{
    return false;
}

bool KelAppGraphicsEditSink::EditBackdropColor(KelBackdropColorEvent& /*entry*/, KelWindowRef /*parent*/,
                                               KelTrack* /*track*/)
{
    return false;
}

bool KelAppGraphicsEditSink::ShowMoveDialog(KelWindowRef /*parent*/, KelMoveDialogValues& /*values*/)
{
    return false;
}

bool KelAppGraphicsEditSink::OpenBlockEditor(KelBlock& /*block*/, KelDocumentHost* /*document*/)
{
    return false;
}

bool KelAppGraphicsEditSink::EditTrackInformation(KelGraphicsTrack& track, KelTrackInfoChoices& choices)
{
    CMainFrame* frame = m_frame ? m_frame() : nullptr;
    KelTrackInfoEnvironment environment;
    if (frame) {
        KelAppSettings& settings = frame->GetSettings();
        environment.getLastFolder = [&settings] { return settings.GetLastFolder(); };
        environment.setLastFolder = [&settings](const std::string& folder) {
            settings.SetLastFolder(folder);
        };
    }
    environment.chooseFile = &KelChooseParamSetFile;
    environment.editionCode = KelGetCurrentEdition();
    return KelRunGraphicsTrackInfo(frame, track, choices, std::move(environment));
}

void KelAppGraphicsEditSink::RegisterObjects(KelGraphicsTrack& track)
{
    const KelWindowOpener* opener = KelWindowOpeners::Find(kCmdObjectRegistration);
    if (!opener || track.IsRegistrationRunning()) {
        return;
    }
    KelWindowOpenContext context;
    context.frame = m_frame ? m_frame() : nullptr;
    context.root = track.GetDataRoot();
    context.editionCode = KelGetCurrentEdition();
    (*opener)(context);
}

std::optional<std::int32_t> KelAppGraphicsEditSink::AdjustTrackViewRow(KelBlock& block, std::int32_t row)
{
    KelGraphicsTrackPane* pane = TrackPane();
    if (!pane) {
        return std::nullopt;
    }
    return pane->LimitEventRowOffset(row, pane->FindBlockRow(&block));
}

void KelAppGraphicsEditSink::PostLimitsCheck()
{
    if (CMainFrame* frame = m_frame ? m_frame() : nullptr) {
        frame->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_KEL_CHECK_IMAGE_LIMIT));
    }
}

void KelAppGraphicsEditSink::ClearTrackViewSelection()
{
    if (KelGraphicsTrackPane* pane = TrackPane()) {
        pane->ClearSelection();
    }
}

void KelAppGraphicsEditSink::SelectBlockRow(KelBlock& block)
{
    if (KelGraphicsTrackPane* pane = TrackPane()) {
        pane->SelectBlock(&block);
    }
}

void KelAppGraphicsEditSink::ScrollSelectionIntoView()
{
    if (KelGraphicsTrackPane* pane = TrackPane()) {
        pane->ScrollSelectionIntoView();
    }
}

void KelAppGraphicsEditSink::InvalidateBlock(KelBlock& block)
{
    if (KelGraphicsTrackPane* pane = TrackPane()) {
        pane->InvalidateBlock(&block);
    }
}
