#pragma once
// The main frame's client: two rows of two panes, made of one splitter for the rows and one for each
// row's columns. The two column sashes move together, so that the time axes of the upper and the lower
// row stay lined up. A pane window has the pane id of its place (KelPaneId).

#include <wx/splitter.h>

class KelMainSplitter : public wxSplitterWindow {
public:
    explicit KelMainSplitter(wxWindow* parent);

    // The parent of the windows of row 0 or 1.
    wxSplitterWindow* GetRow(int row) const { return row == 0 ? m_top : m_bottom; }
    // Splits with the four panes (created with GetRow(row) as parent), columns and rows at the given sizes.
    void SetPanes(wxWindow* p00, wxWindow* p01, wxWindow* p10, wxWindow* p11, int firstColumn, int firstRow);
    // The pane at (row, col) when a window with its id is there, else null.
    wxWindow* GetPane(int row, int col) const;
    // Puts a new window into a pane and destroys the old one.
    void ReplacePane(int row, int col, wxWindow* window);
    // Moves both column sashes.
    void SetColumnSash(int position);
    int GetColumnSash() const { return m_top->GetSashPosition(); }

private:
    void OnColumnSash(wxSplitterEvent& event);

    wxSplitterWindow* m_top;
    wxSplitterWindow* m_bottom;
    bool m_following = false;
};
