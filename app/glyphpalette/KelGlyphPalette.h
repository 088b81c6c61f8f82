#pragma once
// The grid of the "Character Palette" (control 2001): the pages of glyphs, the scroll bar it drives,
// selection by click, Input by double click, painted from the page's prebuilt sheet.

#include "app/glyphpalette/KelGlyphPalettePage.h"

#include <wx/window.h>

#include <vector>

class wxScrollBar;

class KelGlyphPalette : public wxWindow {
public:
    KelGlyphPalette(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    bool Init(const KelFontDescription* header, const KelGlyphCallbacks& callbacks, wxScrollBar* scrollBar);
    bool AddPage(const KelFontDescription& header, const KelGlyphCallbacks& callbacks);
    void RemoveAllPages();
    void SelectPage(int index);
    int GetSelectedGlyph() const;
    int GetCurrentPageIndex() const { return m_current; }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    const KelGlyphPalettePage* GetCurrentPage() const;
    bool HasSelection() const;
    int GetColumns() const;
    int GetVisibleRows() const;
    // Scroll position of the current page (rows); the dialog's scroll bar handler sets it.
    void SetScrollRow(int row);

    // The mouse, reachable without a pointer.
    void ClickAt(int x, int y);
    void DoubleClickAt(int x, int y);
    // The grid's picture as it is painted.
    void Render(KelPixelCanvas& canvas) const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDouble(wxMouseEvent& event);
    int CellAt(int x, int y) const;
    void UpdateScrollBar();

    std::vector<KelGlyphPalettePage> m_pages;
    int m_current = 0;
    wxScrollBar* m_scrollBar = nullptr;
};
