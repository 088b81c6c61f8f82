#include "app/editsink/KelAppGraphicsEditSink.h"

#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/KelGraphicsPaneSlot.h"
#include "pages/dialogs/KelMoveDlg.h"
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

bool KelAppGraphicsEditSink::ShowMoveDialog(KelWindowRef parent, KelMoveDialogValues& values)
{
    return KelShowMoveDialog(static_cast<wxWindow*>(parent), values);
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
