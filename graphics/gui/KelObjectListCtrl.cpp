/*
 * Builds a list control from a wxHeaderCtrl above a wxVListBox and makes the two act as one window
 * towards the owner. Rows are painted either by a drawer function from the owner or by the
 * built-in row painter, which gets its data through the row source. Column widths live in the
 * header; a resize passes them to the painter and repaints the rows. Header clicks and selection
 * events are sent on with the panel's id, so the owner binds to the list and not to its parts. The
 * control stores a row count but no rows, so the owner must call SetRowCount when the number
 * changes.
 */
#include "graphics/gui/KelObjectListCtrl.h"

#include "graphics/gui/KelObjectArt.h"

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/sizer.h>

class KelObjectListHeader : public wxHeaderCtrl {
public:
    KelObjectListHeader(wxWindow* parent, const std::vector<KelObjectListColumn>& columns)
        : wxHeaderCtrl(parent, wxID_ANY)
    {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // The first column gets no resizable flag; OnBeginResize and OnResizing hold its width
            // as well.
            m_columns.emplace_back(columns[i].title, columns[i].width, wxALIGN_LEFT,
                                   i == 0 ? 0 : wxCOL_RESIZABLE);
        }
        // The count is announced last, because the header control may ask GetColumn for the
        // columns straight away.
        SetColumnCount(static_cast<unsigned>(m_columns.size()));
    }

    int GetCount() const { return static_cast<int>(m_columns.size()); }
    // The header control does not notice a change in m_columns by itself; UpdateColumn makes it
    // read the column again.
    void SetWidth(int column, int width)
    {
        m_columns[column].SetWidth(width);
        UpdateColumn(static_cast<unsigned>(column));
    }
    int GetWidth(int column) const { return m_columns[column].GetWidth(); }
    wxString GetTitle(int column) const { return m_columns[column].GetTitle(); }
    // Image 0 is shown as no bitmap at all, not as the plain picture at index 0. A positive value
    // must be a valid index into the header images.
    void SetImage(int column, int image)
    {
        const auto& images = KelObjectArt::HeaderImages();
        m_columns[column].SetBitmap(image > 0 ? images[static_cast<std::size_t>(image)] : wxBitmap());
        UpdateColumn(static_cast<unsigned>(column));
    }

protected:
    const wxHeaderColumn& GetColumn(unsigned int idx) const override { return m_columns[idx]; }

private:
    std::vector<wxHeaderColumnSimple> m_columns;
};

class KelObjectListBox : public wxVListBox {
public:
    KelObjectListBox(KelObjectListCtrl* owner, bool single)
        : wxVListBox(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                     (single ? 0 : wxLB_MULTIPLE) | wxBORDER_NONE),
          m_owner(owner)
    {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    }

    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override
    {
        // A drawer takes precedence. Without one, the row source may answer null for an index, and
        // that row is then left unpainted.
        if (m_owner->m_drawer) {
            m_owner->m_drawer(dc, rect, n, IsSelected(n));
        } else if (const KelObjectRow* row = m_owner->m_rows(n)) {
            m_owner->m_painter.Paint(dc, rect, *row, IsSelected(n), GetClientSize().x);
        }
    }
    wxCoord OnMeasureItem(size_t) const override { return m_owner->m_rowHeight; }
    // The row paints its whole rectangle, selection included.
    void OnDrawBackground(wxDC&, const wxRect&, size_t) const override {}

private:
    KelObjectListCtrl* m_owner;
};

KelObjectListCtrl::KelObjectListCtrl(wxWindow* parent, wxWindowID id, RowSource rows, bool singleSelection)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN), m_rows(std::move(rows))
{
    Build({{"", 30}, {"Image", 150}, {"Information", 275}}, singleSelection);
}

// m_rows stays empty here, so GetRow answers null. The drawer must not be empty: without it,
// painting would call the empty row source.
KelObjectListCtrl::KelObjectListCtrl(wxWindow* parent, wxWindowID id,
                                     const std::vector<KelObjectListColumn>& columns, int rowHeight,
                                     RowDrawer drawer, bool singleSelection)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN), m_drawer(std::move(drawer)),
      m_rowHeight(rowHeight)
{
    Build(columns, singleSelection);
}

int KelObjectListCtrl::GetColumnCount() const
{
    return m_header->GetCount();
}

// Each constructor runs this once, after the row source or drawer and the row height are set,
// since the box reads them through its owner pointer.
void KelObjectListCtrl::Build(const std::vector<KelObjectListColumn>& columns, bool singleSelection)
{
    m_header = new KelObjectListHeader(this, columns);
    m_box = new KelObjectListBox(this, singleSelection);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_header, 0, wxEXPAND);
    sizer->Add(m_box, 1, wxEXPAND);
    SetSizer(sizer);
    m_header->Bind(wxEVT_HEADER_BEGIN_RESIZE, &KelObjectListCtrl::OnBeginResize, this);
    m_header->Bind(wxEVT_HEADER_RESIZING, &KelObjectListCtrl::OnResizing, this);
    m_header->Bind(wxEVT_HEADER_END_RESIZE, &KelObjectListCtrl::OnResizing, this);
    m_header->Bind(wxEVT_HEADER_SEPARATOR_DCLICK, &KelObjectListCtrl::OnSeparatorClick, this);
    m_header->Bind(wxEVT_HEADER_CLICK, &KelObjectListCtrl::OnHeaderClick, this);
    // The list's own events reach the owner as the list's: the panel's id on the event.
    m_box->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
        // The handler is bound to the box and the copy is processed by the panel, so the copy
        // travels on to the parent and does not come back here.
        wxCommandEvent copy(wxEVT_LISTBOX, GetId());
        copy.SetEventObject(this);
        copy.SetInt(event.GetInt());
        ProcessWindowEvent(copy);
    });
}

void KelObjectListCtrl::OnBeginResize(wxHeaderCtrlEvent& event)
{
    // The icon column keeps its width.
    if (event.GetColumn() == 0) {
        event.Veto();
        return;
    }
    event.Skip();
}

// Serves both the moves during a drag and its end, so the rows follow the separator while it
// moves.
void KelObjectListCtrl::OnResizing(wxHeaderCtrlEvent& event)
{
    if (event.GetColumn() == 0) {
        return;
    }
    // A width dragged below zero is held at 0.
    m_header->SetWidth(event.GetColumn(), std::max(0, event.GetWidth()));
    // With a drawer, the owner lays out the columns. The painter is skipped, and its three widths
    // need not match the owner's set of columns.
    if (m_drawer) {
        m_box->Refresh();
        return;
    }
    m_painter.SetColumnWidths({m_header->GetWidth(0), m_header->GetWidth(1), m_header->GetWidth(2)});
    // Nothing the painter kept for the old widths may be painted again.
    m_painter.Forget();
    m_box->Refresh();
}

void KelObjectListCtrl::OnSeparatorClick(wxHeaderCtrlEvent& event)
{
    // For the icon column the event stops here.
    if (event.GetColumn() != 0) {
        event.Skip();
    }
}

void KelObjectListCtrl::OnHeaderClick(wxHeaderCtrlEvent& event)
{
    wxHeaderCtrlEvent copy(event);
    copy.SetId(GetId());
    copy.SetEventObject(this);
    ProcessWindowEvent(copy);
}

// Also the call to make when objects changed but their number did not: it has the painter forget
// what it kept, which RefreshRows does not.
void KelObjectListCtrl::SetRowCount(std::size_t count)
{
    m_painter.Forget();
    m_box->SetItemCount(count);
    m_box->Refresh();
}

void KelObjectListCtrl::RefreshRows()
{
    m_box->RefreshAll();
}

std::size_t KelObjectListCtrl::GetRowCount() const
{
    return m_box->GetItemCount();
}

// Indices come out in ascending order, whatever order the user clicked in. Callers build on this:
// the front is the topmost selected row and the back the lowest.
std::vector<std::size_t> KelObjectListCtrl::GetSelections() const
{
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < m_box->GetItemCount(); ++i) {
        if (m_box->IsSelected(i)) {
            out.push_back(i);
        }
    }
    return out;
}

int KelObjectListCtrl::GetFirstSelected() const
{
    const std::vector<std::size_t> selected = GetSelections();
    return selected.empty() ? -1 : static_cast<int>(selected.front());
}

// A negative index clears the selection and does not scroll. The branches differ because Select
// and DeselectAll are meant for a wxVListBox in multiple selection mode.
void KelObjectListCtrl::SelectOnly(int index)
{
    if (m_box->HasMultipleSelection()) {
        m_box->DeselectAll();
        if (index >= 0) {
            m_box->Select(static_cast<std::size_t>(index));
        }
    } else {
        m_box->SetSelection(index);
    }
    if (index >= 0) {
        m_box->ScrollToRow(static_cast<std::size_t>(index));
    }
}

// In single selection mode a request to deselect is ignored; SelectOnly(-1) clears the selection
// there.
void KelObjectListCtrl::SetSelected(std::size_t index, bool selected)
{
    if (m_box->HasMultipleSelection()) {
        m_box->Select(index, selected);
    } else if (selected) {
        m_box->SetSelection(static_cast<int>(index));
    }
}

// Columns 0 and 2 must both exist, so this suits the three-column layout.
void KelObjectListCtrl::SetHeaderImages(int iconColumnImage, int informationColumnImage)
{
    m_header->SetImage(0, iconColumnImage);
    m_header->SetImage(2, informationColumnImage);
}

int KelObjectListCtrl::GetColumnWidth(int column) const
{
    return column >= 0 && column < m_header->GetCount() ? m_header->GetWidth(column) : 0;
}

wxString KelObjectListCtrl::GetColumnTitle(int column) const
{
    return column >= 0 && column < m_header->GetCount() ? m_header->GetTitle(column) : wxString();
}

wxHeaderCtrl* KelObjectListCtrl::GetHeader() const
{
    return m_header;
}

wxVListBox* KelObjectListCtrl::GetRowsWindow() const
{
    return m_box;
}
