/*
 * Answers requests from model and editor code about the main window, the lower panes and the board
 * by passing them to the application and its main frame. The frame is fetched on each call and may
 * be null, early or late in the run; queries then give a default and updates do nothing. Windows
 * cross this interface as void pointers, so both sides must agree that they point to a wxWindow.
 */
#include "app/shell/KelAppProgramSink.h"

#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/KelPanePlaceholder.h"
#include "app/mainframe/KelTrackChartPaneSlot.h"
#include "app/shell/KelApp.h"
#include "editors/list/KelNewEventSelectDlg.h"

void* KelAppProgramSink::GetMainWindow() const
{
    // Converted to wxWindow before it becomes a void pointer, since the receiver can only cast
    // back to the type that went in.
    return static_cast<wxWindow*>(m_app.GetMainFrame());
}

int KelAppProgramSink::GetLowerLeftViewMode() const
{
    const CMainFrame* frame = m_app.GetMainFrame();
    const KelPanePlaceholder* pane = frame ? frame->GetPane10() : nullptr;
    // No frame or no pane counts as showing the chart.
    return pane ? pane->GetDisplayKind() : KelPanePlaceholder::kKindChart;
}

int KelAppProgramSink::GetLowerRightViewMode() const
{
    const CMainFrame* frame = m_app.GetMainFrame();
    const KelPanePlaceholder* pane = frame ? frame->GetPane11() : nullptr;
    return pane ? pane->GetDisplayKind() : KelPanePlaceholder::kKindChart;
}

int KelAppProgramSink::GetTimeUnitMode() const
{
    // The chart's: the rows must count in the unit the chart draws them in.
    const CMainFrame* frame = m_app.GetMainFrame();
    return KelLowerPaneTimeMode(frame ? frame->GetPane11() : nullptr);
}

void KelAppProgramSink::RebuildTrackBar()
{
    if (CMainFrame* frame = m_app.GetMainFrame()) {
        frame->RebuildTrackBar();
    }
}

void KelAppProgramSink::UpdatePlayInfoBar()
{
    if (CMainFrame* frame = m_app.GetMainFrame()) {
        frame->UpdatePlayInfoBar();
    }
}

void KelAppProgramSink::RelayoutLowerPanes()
{
    if (CMainFrame* frame = m_app.GetMainFrame()) {
        // Layout comes first so that the repaint uses the new pane sizes.
        frame->Layout();
        frame->Refresh();
    }
}

void KelAppProgramSink::InvalidatePlayerContent()
{
    // The player builds its content anew at every start of play; nothing is kept to drop yet.
}

std::int32_t KelAppProgramSink::GetBoardType() const
{
    return m_app.GetBoardType();
}

void KelAppProgramSink::SetModelessOwner(void* window)
{
    // A null window means the modeless owner is gone, so it clears the owner instead of setting
    // one.
    if (window) {
        m_app.SetModelessOwner(static_cast<wxWindow*>(window));
    } else {
        m_app.ClearModelessOwner();
    }
}

int KelAppProgramSink::SelectNewEventKind(void* parent, int mode)
{
    return KelShowNewEventSelect(static_cast<wxWindow*>(parent), mode);
}
