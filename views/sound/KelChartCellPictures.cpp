/*
 * Shows header cells from a small store of bitmaps, drawing a cell only when no stored picture
 * matches it. Each visible request advances a clock that stamps the picture shown, and the stamps
 * decide which one may be replaced when the store is full.
 */
#include "views/sound/KelChartCellPictures.h"

#include "views/sound/KelWxChartDc.h"

#include <wx/dcmemory.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// At most this many are kept; with all of them shown lately, other cells are drawn as they are.
constexpr std::size_t kMostCells = 128;
// A picture not shown in this many cells' drawings is given up for another.
constexpr std::uint64_t kUnused = 4096;

} // namespace

void KelChartCellPictures::Draw(KelWxChartDc& device, const KelChartRect& rect, const std::string& text,
                                bool selected)
{
    const wxRect r = device.ToRect(rect);
    // An empty rectangle also goes this way, since no bitmap can be made for it.
    if (!device.GetPainter().IsDirect() || r.width <= 0 || r.height <= 0) {
        KelChartPaint::HeaderCell(device, rect, text, selected);
        return;
    }
    if (!device.GetPainter().IsVisible(r)) {
        return;
    }
    // The colours are part of the match, so a change of desktop colours leads to new pictures
    // instead of stale ones.
    const wxColour colours[4] = {device.Colour(KelChartColor::Sys(KelChartColor::kButtonFace)),
                                 device.Colour(KelChartColor::Sys(KelChartColor::kButtonHighlight)),
                                 device.Colour(KelChartColor::Sys(KelChartColor::kButtonShadow)),
                                 device.Colour(KelChartColor::Sys(KelChartColor::kButtonText))};
    const wxFont& font = device.GetFont();
    ++m_clock;
    auto cell = std::find_if(m_cells.begin(), m_cells.end(), [&](const Cell& c) {
        return c.rect == r && c.selected == selected && c.text == text && c.font.IsSameAs(font) &&
               std::equal(std::begin(colours), std::end(colours), std::begin(c.colours));
    });
    if (cell == m_cells.end()) {
        if (m_cells.size() >= kMostCells) {
            // Takes the first picture idle long enough, not the oldest: one last shown at clock
            // 100 qualifies from 4197 on.
            const auto unused = std::find_if(m_cells.begin(), m_cells.end(),
                                             [this](const Cell& c) { return m_clock - c.used > kUnused; });
            if (unused == m_cells.end()) {
                KelChartPaint::HeaderCell(device, rect, text, selected);
                return;
            }
            m_cells.erase(unused);
        }
        Cell made{r,
                  text,
                  selected,
                  font,
                  {colours[0], colours[1], colours[2], colours[3]},
                  wxBitmap(r.width, r.height, 24),
                  0};
        {
            wxMemoryDC dc(made.picture);
            dc.SetFont(font);
            // Moves the cell's corner (r.x, r.y) to the bitmap's (0, 0), so the cell is drawn with
            // its usual coordinates. The inner scope releases the bitmap from the memory context
            // before it is shown.
            dc.SetDeviceOrigin(-r.x, -r.y);
            KelWxChartDc drawn(dc);
            KelChartPaint::HeaderCell(drawn, {r.x, r.y, r.GetRight() + 1, r.GetBottom() + 1}, text, selected);
        }
        m_cells.push_back(std::move(made));
        // The insertion may have moved the vector's storage, so the iterator is taken anew.
        cell = m_cells.end() - 1;
    }
    cell->used = m_clock;
    device.Picture(cell->picture, r.x, r.y);
}
