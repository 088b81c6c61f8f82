/*
 * Shows pages of glyphs as a grid of cells and keeps a selected cell and a scroll row for each
 * page. Init starts over with one page, AddPage appends more, and SelectPage switches between
 * them, saving the old page's scroll row and setting the scroll bar for the new one. Mouse
 * positions are turned into cells by CellAt, using the same column count that Render passes to the
 * painter. An index outside the pages is allowed and means that there is no current page.
 */
#include "app/glyphpalette/KelGlyphPalette.h"

#include "app/drawing/KelCanvasDraw.h"
#include "core/KelEdition.h"

#include <wx/dcbuffer.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

// The colours are read anew for each rendering, so a changed system theme shows at the next paint.
KelPaletteColours SystemColours()
{
    KelPaletteColours c;
    c.window = KelWxToPixel(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    c.windowText = KelWxToPixel(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    c.highlight = KelWxToPixel(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    c.highlightText = KelWxToPixel(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    return c;
}

} // namespace

KelGlyphPalette::KelGlyphPalette(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE)
{
    // The background is not erased before painting, since OnPaint covers the whole client area;
    // this avoids flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &KelGlyphPalette::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &KelGlyphPalette::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &KelGlyphPalette::OnLeftDouble, this);
}

bool KelGlyphPalette::Init(const KelFontDescription* header, const KelGlyphCallbacks& callbacks,
                           wxScrollBar* scrollBar)
{
    // The arguments are checked before the old pages go, so a refused call leaves the grid as it
    // was. If building the new page fails later, the grid is left empty.
    if (!header || !callbacks.glyph || !scrollBar) {
        return false;
    }
    m_scrollBar = scrollBar;
    // The thumb must be at 0 before SelectPage runs: the new page is then already the current one,
    // and SelectPage stores the thumb's position as its scroll row.
    m_scrollBar->SetThumbPosition(0);
    RemoveAllPages();
    if (!AddPage(*header, callbacks)) {
        return false;
    }
    SelectPage(0);
    return true;
}

bool KelGlyphPalette::AddPage(const KelFontDescription& header, const KelGlyphCallbacks& callbacks)
{
    KelGlyphPalettePage page;
    if (!KelBuildGlyphPalettePage(header, callbacks, KelGetCurrentEdition(), page)) {
        return false;
    }
    // Only a fully built page is added. The vector may move its pages when it grows, so pointers
    // from GetCurrentPage do not outlast this call.
    m_pages.push_back(std::move(page));
    return true;
}

void KelGlyphPalette::RemoveAllPages()
{
    m_pages.clear();
    m_current = 0;
}

const KelGlyphPalettePage* KelGlyphPalette::GetCurrentPage() const
{
    return m_current >= 0 && m_current < GetPageCount() ? &m_pages[static_cast<std::size_t>(m_current)]
                                                        : nullptr;
}

// Each cell takes its width plus 2 pixels, and a column that fits only in part is not counted: a
// client width of 250 with cells of 18 gives 250 / 20 = 12.
int KelGlyphPalette::GetColumns() const
{
    const KelGlyphPalettePage* page = GetCurrentPage();
    return page && page->CellWidth() + 2 > 0 ? GetClientSize().x / (page->CellWidth() + 2) : 0;
}

int KelGlyphPalette::GetVisibleRows() const
{
    const KelGlyphPalettePage* page = GetCurrentPage();
    return page && page->CellHeight() + 2 > 0 ? GetClientSize().y / (page->CellHeight() + 2) : 0;
}

void KelGlyphPalette::SelectPage(int index)
{
    if (KelGlyphPalettePage* old = m_current >= 0 && m_current < GetPageCount()
                                       ? &m_pages[static_cast<std::size_t>(m_current)]
                                       : nullptr;
        old && m_scrollBar) {
        old->scroll = m_scrollBar->GetThumbPosition();
    }
    m_current = index;
    KelGlyphPalettePage* page = m_current >= 0 && m_current < GetPageCount()
                                    ? &m_pages[static_cast<std::size_t>(m_current)]
                                    : nullptr;
    if (!page) {
        return;
    }
    // A page shown for the first time gets its first cell selected, so there is a selection
    // without a click; a page shown before keeps its own.
    if (page->selectedCell < 0) {
        page->selectedCell = 0;
        page->selectedGlyph = KelGlyphOfPaletteCell(*page, 0);
    }
    UpdateScrollBar();
    Refresh(false);
}

void KelGlyphPalette::UpdateScrollBar()
{
    const KelGlyphPalettePage* page = GetCurrentPage();
    if (!m_scrollBar) {
        return;
    }
    if (!page) {
        m_scrollBar->Enable(false);
        return;
    }
    const int columns = std::max(GetColumns(), 1);
    const int rows = GetVisibleRows();
    // This is the index of the last row, the count being rounded up: 50 glyphs in 12 columns give
    // 61 / 12 - 1 = 4, so the range is 5. With 4 visible rows the bar is enabled, as 4 >= 4; with
    // 5 it is disabled, as everything fits.
    const int maximum = (page->shownCount + columns - 1) / columns - 1;
    // wx counts the positions (0 to maximum) and the thumb covers the visible rows.
    const int range = std::max(maximum, 0) + 1;
    m_scrollBar->SetScrollbar(std::clamp(page->scroll, 0, std::max(maximum, 0)), std::max(rows, 1), range,
                              std::max(rows, 1));
    m_scrollBar->Enable(maximum >= rows);
}

void KelGlyphPalette::SetScrollRow(int row)
{
    if (m_current >= 0 && m_current < GetPageCount()) {
        // The row is stored as given, so the caller has to keep it within the scroll bar's range.
        m_pages[static_cast<std::size_t>(m_current)].scroll = row;
        Refresh(false);
    }
}

int KelGlyphPalette::GetSelectedGlyph() const
{
    const KelGlyphPalettePage* page = GetCurrentPage();
    return page ? page->selectedGlyph : -1;
}

bool KelGlyphPalette::HasSelection() const
{
    const KelGlyphPalettePage* page = GetCurrentPage();
    return page && page->selectedCell >= 0 && page->selectedGlyph >= 0;
}

int KelGlyphPalette::CellAt(int x, int y) const
{
    const KelGlyphPalettePage* page = GetCurrentPage();
    if (!page || x < 0 || y < 0) {
        return -1;
    }
    const int columns = GetColumns();
    const int column = x / (page->CellWidth() + 2);
    const int row = y / (page->CellHeight() + 2);
    if (column >= columns || row >= GetVisibleRows()) {
        return -1;
    }
    // Cells are numbered row by row from the top of the page, including the rows scrolled away.
    // With 12 columns, a pitch of 20 pixels and a scroll row of 3, the point (45, 25) is column 2,
    // row 1, so the cell is 2 + 12 * (3 + 1) = 50. The blank places after the last glyph give -1.
    const int cell = column + columns * (page->scroll + row);
    return cell < page->shownCount ? cell : -1;
}

void KelGlyphPalette::ClickAt(int x, int y)
{
    const int cell = CellAt(x, y);
    if (cell < 0) {
        return;
    }
    // A cell of 0 or more proves that a current page exists, so the index needs no check of its
    // own.
    KelGlyphPalettePage& page = m_pages[static_cast<std::size_t>(m_current)];
    if (page.selectedCell < 0) {
        if (wxWindow* input = GetParent()->FindWindow(2003)) {
            input->Enable();
            input->SetFocus();
        }
    }
    if (cell != page.selectedCell) {
        page.selectedCell = cell;
        page.selectedGlyph = KelGlyphOfPaletteCell(page, cell);
        Refresh(false);
    }
}

void KelGlyphPalette::DoubleClickAt(int x, int y)
{
    const KelGlyphPalettePage* page = GetCurrentPage();
    // The first press of a double click has already selected its cell through ClickAt, so input
    // follows only if the second press falls on that same cell.
    if (page && CellAt(x, y) == page->selectedCell && page->selectedCell >= 0) {
        wxCommandEvent input(wxEVT_BUTTON, 2003);
        input.SetEventObject(this);
        // The event is queued for the parent, so its handler runs after the mouse event is
        // finished; the queue owns the clone.
        wxQueueEvent(GetParent()->GetEventHandler(), input.Clone());
    }
}

void KelGlyphPalette::OnLeftDown(wxMouseEvent& event)
{
    ClickAt(event.GetX(), event.GetY());
}

void KelGlyphPalette::OnLeftDouble(wxMouseEvent& event)
{
    DoubleClickAt(event.GetX(), event.GetY());
}

void KelGlyphPalette::Render(KelPixelCanvas& canvas) const
{
    const wxSize size = GetClientSize();
    // The canvas is at least 1 by 1 even while the window has no area.
    canvas.Reset(std::max(size.x, 1), std::max(size.y, 1));
    const KelPaletteColours colours = SystemColours();
    if (const KelGlyphPalettePage* page = GetCurrentPage()) {
        KelRenderGlyphPalette(canvas, *page, GetColumns(), colours);
    } else {
        canvas.FillRect({0, 0, canvas.GetWidth(), canvas.GetHeight()}, colours.window);
    }
}

void KelGlyphPalette::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    KelPixelCanvas canvas;
    Render(canvas);
    KelDrawCanvas(dc, 0, 0, canvas);
    // SelectPage returns before it reaches the scroll bar when there is no page, so the bar is
    // disabled here.
    if (!GetCurrentPage() && m_scrollBar) {
        m_scrollBar->Enable(false);
    }
}
