/*
 * Builds a two-by-two grid from three nested splitters and keeps the two column sashes at one
 * position. The row splitters exist from construction on, because the pane windows need them as
 * parents before SetPanes can split. A drag on one column sash and a call of SetColumnSash both
 * end in SetSashPosition on a row splitter, with m_following set meanwhile.
 */
#include "app/mainframe/KelMainSplitter.h"

#include "app/mainframe/KelMainFrameLayout.h"

namespace {

constexpr long kStyle = wxSP_3DSASH | wxSP_LIVE_UPDATE | wxSP_NO_XP_THEME;

} // namespace

KelMainSplitter::KelMainSplitter(wxWindow* parent)
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kStyle),
      m_top(new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kStyle)),
      m_bottom(new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kStyle))
{
    // A static splitter never unsplits.
    for (wxSplitterWindow* s : {static_cast<wxSplitterWindow*>(this), m_top, m_bottom}) {
        s->SetMinimumPaneSize(1);
    }
    // Bound on the two row splitters and not on this one: OnColumnSash takes whatever isn't m_top
    // for the lower row, so an event of the row sash would move a column.
    m_top->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, &KelMainSplitter::OnColumnSash, this);
    m_top->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, &KelMainSplitter::OnColumnSash, this);
    m_bottom->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, &KelMainSplitter::OnColumnSash, this);
    m_bottom->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, &KelMainSplitter::OnColumnSash, this);
    Bind(wxEVT_SPLITTER_DOUBLECLICKED, [](wxSplitterEvent& event) { event.Veto(); });
    m_top->Bind(wxEVT_SPLITTER_DOUBLECLICKED, [](wxSplitterEvent& event) { event.Veto(); });
    m_bottom->Bind(wxEVT_SPLITTER_DOUBLECLICKED, [](wxSplitterEvent& event) { event.Veto(); });
}

void KelMainSplitter::SetPanes(wxWindow* p00, wxWindow* p01, wxWindow* p10, wxWindow* p11, int firstColumn,
                               int firstRow)
{
    m_top->SplitVertically(p00, p01, firstColumn);
    m_bottom->SplitVertically(p10, p11, firstColumn);
    SplitHorizontally(m_top, m_bottom, firstRow);
}

wxWindow* KelMainSplitter::GetPane(int row, int col) const
{
    const wxSplitterWindow* split = GetRow(row);
    wxWindow* window = col == 0 ? split->GetWindow1() : split->GetWindow2();
    return window && window->GetId() == KelPaneId(row, col) ? window : nullptr;
}

// The old window is destroyed only after the splitter has let go of it. The new one needs
// GetRow(row) as parent and the id KelPaneId(row, col), or GetPane answers null for it.
void KelMainSplitter::ReplacePane(int row, int col, wxWindow* window)
{
    wxSplitterWindow* split = GetRow(row);
    wxWindow* old = col == 0 ? split->GetWindow1() : split->GetWindow2();
    if (old && split->ReplaceWindow(old, window)) {
        old->Destroy();
    }
}

void KelMainSplitter::SetColumnSash(int position)
{
    m_following = true;
    m_top->SetSashPosition(position);
    m_bottom->SetSashPosition(position);
    m_following = false;
}

void KelMainSplitter::OnColumnSash(wxSplitterEvent& event)
{
    event.Skip();
    // An event raised while code is moving a sash ends here, so the two rows can't keep setting
    // each other in turn.
    if (m_following) {
        return;
    }
    wxSplitterWindow* other = event.GetEventObject() == m_top ? m_bottom : m_top;
    m_following = true;
    other->SetSashPosition(event.GetSashPosition());
    m_following = false;
}
