#pragma once
// The selection of a single-selection list as a list view keeps it: at most one selected row and a
// focus row that the keys move from. A click on a row selects it; a click past the last row, or a
// Ctrl+click on the selected row, leaves no row selected. The arrow, page and end keys move the focus
// and select the row they reach; Ctrl+Space selects or frees the focus row.

enum class KelListKey { Up, Down, PageUp, PageDown, Home, End, Space };

class KelSingleSelection {
public:
    // A selection or focus past the new end goes.
    void SetCount(int count);
    int GetCount() const { return m_count; }
    // -1 selects nothing; a row outside the list is ignored. The focus follows a selected row.
    void Select(int row);
    int GetSelected() const { return m_selected; }
    int GetFocus() const { return m_focus; }

    // Each answers true when the selection changed. `row` is the row under the pointer, -1 for none.
    bool Click(int row, bool ctrl);
    // `pageRows` is the number of whole rows the window shows.
    bool Key(KelListKey key, int pageRows, bool ctrl);

private:
    bool MoveTo(int row);

    int m_count = 0;
    int m_selected = -1;
    int m_focus = -1;
};
