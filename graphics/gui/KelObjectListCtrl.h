#pragma once
// The object list of the registration dialogs: a header of three columns (the state icon, 30 pixels
// and of fixed width; "Image", 150; "Information", 275) over owner-drawn rows 100 pixels high, several
// selectable. The rows come from the owner through a callback; the header images show the sort cycle.
// A click on a header sends wxEVT_HEADER_CLICK with the column to the owner.
//
// Another dialog may give its own columns (the first keeps its width), row height and row drawer.

#include "graphics/gui/KelObjectRowPainter.h"

#include <wx/headerctrl.h>
#include <wx/panel.h>
#include <wx/vlbox.h>

#include <functional>
#include <vector>

class KelObjectListBox;
class KelObjectListHeader;

struct KelObjectListColumn {
    wxString title;
    int width = 0;
};

class KelObjectListCtrl : public wxPanel {
public:
    using RowSource = std::function<const KelObjectRow*(std::size_t index)>;
    // Paints the whole row rectangle, selection included.
    using RowDrawer = std::function<void(wxDC& dc, const wxRect& rect, std::size_t index, bool selected)>;

    KelObjectListCtrl(wxWindow* parent, wxWindowID id, RowSource rows, bool singleSelection);
    KelObjectListCtrl(wxWindow* parent, wxWindowID id, const std::vector<KelObjectListColumn>& columns,
                      int rowHeight, RowDrawer drawer, bool singleSelection);

    // The number of rows changed or their objects did: thumbnails are made anew.
    void SetRowCount(std::size_t count);
    void RefreshRows();
    std::size_t GetRowCount() const;
    const KelObjectRow* GetRow(std::size_t index) const { return m_rows ? m_rows(index) : nullptr; }
    int GetRowHeight() const { return m_rowHeight; }
    int GetColumnCount() const;
    std::vector<std::size_t> GetSelections() const;
    int GetFirstSelected() const;
    void SelectOnly(int index);
    void SetSelected(std::size_t index, bool selected);
    void SetHeaderImages(int iconColumnImage, int informationColumnImage);
    int GetColumnWidth(int column) const;
    wxString GetColumnTitle(int column) const;
    void SetListFont(const wxFont& font) { m_painter.SetFont(font); }

    wxHeaderCtrl* GetHeader() const;
    wxVListBox* GetRowsWindow() const;
    KelObjectRowPainter& GetPainter() { return m_painter; }

private:
    friend class KelObjectListBox;
    void OnBeginResize(wxHeaderCtrlEvent& event);
    void OnResizing(wxHeaderCtrlEvent& event);
    void OnSeparatorClick(wxHeaderCtrlEvent& event);
    void OnHeaderClick(wxHeaderCtrlEvent& event);
    void Build(const std::vector<KelObjectListColumn>& columns, bool singleSelection);

    RowSource m_rows;
    RowDrawer m_drawer;
    int m_rowHeight = KelObjectRowPainter::kRowHeight;
    KelObjectRowPainter m_painter;
    KelObjectListHeader* m_header = nullptr;
    KelObjectListBox* m_box = nullptr;
};
