/*
 * Maps client points and rectangles to places in per-region ring memory, so that scrolling changes
 * a start offset instead of moving pixels. SetBands cuts the client area into regions and must run
 * before the other methods have anything to answer with; Move then turns the starts, and Reset
 * sets them back to 0. ToOffset and ToBuffer place one point, while Pieces and Runs split a
 * rectangle for two views of the same memory: as a bitmap, or as linear rows. No pixels are
 * touched here.
 */
#include "app/views/KelBufferRing.h"

#include <algorithm>

namespace {

// The cut points of [0, size) at the points that lie inside it, with both ends.
std::vector<int> Cuts(int size, std::initializer_list<int> at)
{
    // Points on or outside the ends are dropped and equal ones merged, so neighbouring cuts
    // enclose at least one pixel: size 100 with 10 and 90 gives 0, 10, 90, 100.
    std::vector<int> cuts{0, size};
    for (int point : at) {
        if (point > 0 && point < size) {
            cuts.push_back(point);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

std::int64_t Area(const wxRect& r)
{
    return static_cast<std::int64_t>(r.width) * r.height;
}

} // namespace

std::int64_t KelBufferRing::Wrap(std::int64_t value, std::int64_t size)
{
    if (size <= 0) {
        return 0;
    }
    // The remainder takes the sign of the value in C++, so -5 in a size of 3600 must become 3595.
    const std::int64_t rest = value % size;
    return rest < 0 ? rest + size : rest;
}

bool KelBufferRing::SetBands(const wxSize& client, const wxRect& horizontal, const wxRect& vertical)
{
    // Unchanged bands keep the regions and their starts, so a turned ring stays turned.
    if (client == m_client && horizontal == m_horizontal && vertical == m_vertical && !m_regions.empty()) {
        return false;
    }
    m_client = client;
    m_horizontal = horizontal;
    m_vertical = vertical;
    m_regions.clear();
    if (client.x <= 0 || client.y <= 0) {
        m_turnable = false;
        return true;
    }
    m_turnable =
        horizontal.y == 0 && horizontal.height == client.y && vertical.x == 0 && vertical.width == client.x;
    if (!m_turnable) {
        m_regions.push_back({wxRect(wxPoint(0, 0), client), false, false, 0});
        return true;
    }
    // For a 100 x 50 client with a horizontal band at x 10, width 80, and a vertical one at y 5,
    // height 45, xs is 0, 10, 90, 100 and ys is 0, 5, 50: six regions, of which the one at (10, 5)
    // moves both ways.
    const std::vector<int> xs = Cuts(client.x, {horizontal.x, horizontal.GetRight() + 1});
    const std::vector<int> ys = Cuts(client.y, {vertical.y, vertical.GetBottom() + 1});
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const wxRect part(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]);
            const bool movesX =
                !horizontal.IsEmpty() && part.x >= horizontal.x && part.GetRight() <= horizontal.GetRight();
            const bool movesY =
                !vertical.IsEmpty() && part.y >= vertical.y && part.GetBottom() <= vertical.GetBottom();
            m_regions.push_back({part, movesX, movesY, 0});
        }
    }
    return true;
}

bool KelBufferRing::IsTurned() const
{
    return std::any_of(m_regions.begin(), m_regions.end(), [](const Region& r) { return r.start != 0; });
}

void KelBufferRing::Move(int dx, int dy)
{
    for (Region& region : m_regions) {
        const std::int64_t width = region.client.width;
        // In a region 80 x 45, moving by (0, -10) gives delta -800 and a start of 800, where row
        // 10 used to begin; (5, 0) from 0 gives -5, wrapped to 3595.
        const std::int64_t delta = (region.movesY ? dy * width : 0) + (region.movesX ? dx : 0);
        region.start = Wrap(region.start - delta, Area(region.client));
    }
}

void KelBufferRing::Reset()
{
    for (Region& region : m_regions) {
        region.start = 0;
    }
}

int KelBufferRing::RegionAt(const wxPoint& client) const
{
    for (std::size_t i = 0; i < m_regions.size(); ++i) {
        if (m_regions[i].client.Contains(client)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::int64_t KelBufferRing::ToOffset(const wxPoint& client) const
{
    const int index = RegionAt(client);
    if (index < 0) {
        return -1;
    }
    const Region& region = m_regions[static_cast<std::size_t>(index)];
    const std::int64_t x = client.x - region.client.x;
    const std::int64_t y = client.y - region.client.y;
    return Wrap(region.start + y * region.client.width + x, Area(region.client));
}

wxPoint KelBufferRing::ToBuffer(const wxPoint& client) const
{
    const int index = RegionAt(client);
    if (index < 0) {
        // A point outside the regions comes back unchanged, so a caller that must tell the
        // difference needs RegionAt.
        return client;
    }
    const std::int64_t offset = ToOffset(client);
    const std::int64_t width = m_regions[static_cast<std::size_t>(index)].client.width;
    return wxPoint(static_cast<int>(offset % width), static_cast<int>(offset / width));
}

std::vector<KelBufferRing::Piece> KelBufferRing::Pieces(const wxRect& client) const
{
    std::vector<Piece> pieces;
    for (std::size_t index = 0; index < m_regions.size(); ++index) {
        const Region& region = m_regions[index];
        wxRect part = client;
        part.Intersect(region.client);
        if (part.IsEmpty()) {
            continue;
        }
        const int w = region.client.width;
        const int h = region.client.height;
        // A start of 815 at width 80 is column 15 of row 10: region columns 0 to 64 shift right by
        // 15, and columns 65 to 79 shift left by 65 into row 11.
        const int column = static_cast<int>(region.start % w);
        const int row = static_cast<int>(region.start / w);
        const int x0 = part.x - region.client.x;
        const int x1 = x0 + part.width;
        const int y0 = part.y - region.client.y;
        const int y1 = y0 + part.height;
        // Columns up to the end of a bitmap row lie in the start's row, the rest one row on.
        const struct {
            int from;
            int to;
            int shiftX;
            int rowBase;
        } columns[] = {{x0, std::min(x1, w - column), column, row},
                       {std::max(x0, w - column), x1, column - w, row + 1}};
        for (const auto& c : columns) {
            if (c.from >= c.to) {
                continue;
            }
            // The rows wrap once at most where they reach the bitmap's end.
            const int first = (c.rowBase + y0) % h;
            // With 45 rows and first at 40, ten rows split into five at the bottom and five from
            // row 0.
            const int before = std::min(y1 - y0, h - first);
            const int parts[2][3] = {{y0, y0 + before, first}, {y0 + before, y1, 0}};
            for (const auto& p : parts) {
                if (p[0] >= p[1]) {
                    continue;
                }
                const wxRect shown(region.client.x + c.from, region.client.y + p[0], c.to - c.from,
                                   p[1] - p[0]);
                pieces.push_back({static_cast<int>(index), shown, wxPoint(c.from + c.shiftX, p[2])});
            }
        }
    }
    return pieces;
}

std::vector<KelBufferRing::Run> KelBufferRing::Runs(const wxRect& client) const
{
    std::vector<Run> runs;
    for (std::size_t index = 0; index < m_regions.size(); ++index) {
        const Region& region = m_regions[index];
        wxRect part = client;
        part.Intersect(region.client);
        if (part.IsEmpty()) {
            continue;
        }
        const std::int64_t w = region.client.width;
        const std::int64_t size = Area(region.client);
        const std::int64_t width = part.width;
        int y = part.y;
        while (y <= part.GetBottom()) {
            const std::int64_t offset = ToOffset(wxPoint(part.x, y));
            if (offset + width <= size) {
                // As many rows as lie wholly before the end of the memory.
                const std::int64_t fit = (size - width - offset) / w + 1;
                // The row at offset fits already, hence the added 1 in fit: size 3600, width 80
                // and offset 800 give 35 rows. The part's bottom may end the run sooner.
                const int rows = static_cast<int>(std::min<std::int64_t>(part.GetBottom() + 1 - y, fit));
                runs.push_back({static_cast<int>(index), wxRect(part.x, y, part.width, rows), offset});
                y += rows;
                continue;
            }
            // A row across the end: its head there, its tail at the start of the memory.
            const int head = static_cast<int>(size - offset);
            // Offset 3590 in 3600 with 20 pixels gives a head of 10 and a tail of 10; the tail
            // cannot be empty, as the row did not fit.
            runs.push_back({static_cast<int>(index), wxRect(part.x, y, head, 1), offset});
            runs.push_back({static_cast<int>(index), wxRect(part.x + head, y, part.width - head, 1), 0});
            ++y;
        }
    }
    return runs;
}
