#pragma once
// The list of the Text Merge dialog: a report list of one header column over owner-drawn rows of fixed
// height, single selection, each row an event's text drawn with the terminal font as the phone shows it
// (pictograms included). The rows window scrolls both ways under the header. A change of the selection
// goes to the parent as wxEVT_LISTBOX with the list's id and the selected row (-1 for none) as its int.

#include "core/KelPixelCanvas.h"
#include "editors/page/dialogs/rules/KelSingleSelection.h"

#include <wx/headerctrl.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>

#include <string>
#include <vector>

class KelEvent;
class KelFont;
class KelTextMergeRows;

class KelTextMergeList : public wxPanel {
public:
    KelTextMergeList(wxWindow* parent, wxWindowID id, const wxSize& size);

    // The font the rows are drawn with (not owned); it also sets the row height.
    void SetTerminalFont(KelFont* font);
    void AddColumn(const wxString& title, int width);
    // A new last row; a selected one becomes the only selected row. Answers its index.
    int AddRow(const std::string& text, KelEvent* data, bool selected);

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    wxString GetColumnTitle(int column) const;
    int GetColumnWidth(int column) const;
    int GetRowHeight() const;
    int GetSelected() const { return m_selection.GetSelected(); }
    KelEvent* GetRowData(int row) const;
    const std::string& GetRowText(int row) const;

    // The row at a point of the rows window, -1 past the last row.
    int HitTest(const wxPoint& point) const;
    // What a click and a key do, reachable without a pointer or a keyboard.
    void ClickRow(int row, bool ctrl);
    void PressKey(KelListKey key, bool ctrl);

    // The pixels of a row as a paint draws them, `width` wide, from the row's left end.
    void RenderRow(int row, KelPixelCanvas& canvas, int width) const;

    wxHeaderCtrlSimple* GetHeader() const { return m_header; }
    wxScrolledCanvas* GetRowsWindow() const;

private:
    friend class KelTextMergeRows;
    struct Row {
        std::string text;
        KelEvent* data = nullptr;
    };
    struct Column {
        wxString title;
        int width = 0;
    };

    void SelectionChanged();
    void UpdateExtent();
    // The row's back and text at the canvas's origin, `width` wide.
    void PaintRow(int row, KelPixelCanvas& canvas, int width) const;

    KelFont* m_font = nullptr;
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    KelSingleSelection m_selection;
    wxHeaderCtrlSimple* m_header = nullptr;
    KelTextMergeRows* m_rowsWindow = nullptr;
};
