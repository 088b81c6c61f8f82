#include "app/editsink/KelAppGraphicsEditSink.h"

#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/KelGraphicsPaneSlot.h"
#include "core/KelEdition.h"
#include "editors/page/KelExchangeFileDialogs.h"
#include "views/graphics/KelGraphicsTrackView.h"
#include "views/graphics/pane/KelGraphicsTrackPane.h"

KelGraphicsTrackPane* KelAppGraphicsEditSink::TrackPane() const
{
    CMainFrame* frame = m_frame ? m_frame() : nullptr;
    KelGraphicsTrackView* view = frame ? KelGetGraphicsTrackView(frame->GetPane01()) : nullptr;
    return view ? view->GetTrackPane() : nullptr;
}

KelAppSettings* KelAppGraphicsEditSink::Settings() const
{
    CMainFrame* frame = m_frame ? m_frame() : nullptr;
    return frame ? &frame->GetSettings() : nullptr;
}

bool KelAppGraphicsEditSink::ChooseEventFile(KelWindowRef parent, std::string& path)
{
    return KelChooseEventFile(static_cast<wxWindow*>(parent), Settings(), path);
}

bool KelAppGraphicsEditSink::ChooseEventFileToSave(KelWindowRef parent, std::string& path)
{
    return KelChooseEventFileToSave(static_cast<wxWindow*>(parent), Settings(), path);
}

bool KelAppGraphicsEditSink::ChooseCsvFileToSave(KelWindowRef parent, std::string& path)
{
    return KelChooseCsvFileToSave(static_cast<wxWindow*>(parent), Settings(), path);
}

bool KelAppGraphicsEditSink::ChooseCsvFileToOpen(KelWindowRef parent, std::string& path)
{
    return KelChooseCsvFileToOpen(static_cast<wxWindow*>(parent), Settings(), path);
}

bool KelAppGraphicsEditSink::ChooseObjectFile(KelWindowRef parent, bool image, std::string& path)
{
    return KelChooseObjectFile(static_cast<wxWindow*>(parent), Settings(), KelGetCurrentEdition(), image,
                               path);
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
