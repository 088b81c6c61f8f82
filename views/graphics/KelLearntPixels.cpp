/*
 * Finds out what a drawing does to each pixel by drawing it over 272 known grounds in one bitmap
 * and comparing the results. KelLearnCell does the drawing and sorts each pixel into a rule,
 * putting the channel tables into a KelLearntTables that the rules index, so rules and tables must
 * stay together. KelLearntStamp learns one picture that way in its constructor and keeps the rules
 * of its reach. Its Write then applies them to pixels in memory without a device context, and may
 * be called only if IsLearnt says true.
 */
#include "views/graphics/KelLearntPixels.h"

#include "app/views/KelBufferPixels.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

constexpr int kAcross = 16;
// Cells of mixed colours after the 256 grey ones, to check that the channels go their own ways.
constexpr int kMixed = 16;

// The pixels of a converted bitmap, read straight from its bytes (red, green, blue a pixel).
struct Pixels {
    // Borrowed from the image, which must outlive this. Rows follow each other without padding,
    // three bytes a pixel.
    const unsigned char* data;
    int width;
    std::uint32_t At(int x, int y) const
    {
        const unsigned char* p = data + 3 * (static_cast<std::ptrdiff_t>(y) * width + x);
        return (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
    }
};

} // namespace

// Equal tables share one index, so channels that blend alike cost one table. The index has 16
// bits, which leaves room for 65536 tables.
std::uint16_t KelLearntTables::Add(const std::array<std::uint8_t, 256>& table)
{
    for (std::size_t t = 0; t < m_tables.size(); ++t) {
        if (m_tables[t] == table)
            return static_cast<std::uint16_t>(t);
    }
    m_tables.push_back(table);
    return static_cast<std::uint16_t>(m_tables.size() - 1);
}

// After a false return the rules are only partly filled and tables may already have been added, so
// the caller must discard the result.
bool KelLearnCell(const wxSize& cell, const std::function<void(wxDC&, const wxPoint&)>& draw,
                  std::vector<KelPixelRule>& rules, KelLearntTables& tables)
{
    const int greys = 256;
    const int cells = greys + kMixed;
    // Rounded up: (272 + 15) / 16 gives 17 rows.
    const int rows = (cells + kAcross - 1) / kAcross;
    wxBitmap bitmap(kAcross * cell.x, rows * cell.y, 24);
    std::vector<std::uint32_t> grounds(static_cast<std::size_t>(cells));
    unsigned seed = 2024;
    for (int c = 0; c < cells; ++c) {
        if (c < greys) {
            // The value is repeated in all three channels: 128 gives 0x808080.
            grounds[static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(c) * 0x010101u;
        } else {
            // The seed is fixed, so the mixed colours are the same in every run.
            seed = seed * 1103515245u + 12345u;
            grounds[static_cast<std::size_t>(c)] = (seed >> 8) & 0xFFFFFFu;
        }
    }
    const auto origin = [&](int c) { return wxPoint((c % kAcross) * cell.x, (c / kAcross) * cell.y); };
    {
        // The block destroys the device context and so frees the bitmap before it is converted.
        wxMemoryDC dc(bitmap);
        dc.SetPen(*wxTRANSPARENT_PEN);
        for (int c = 0; c < cells; ++c) {
            const std::uint32_t g = grounds[static_cast<std::size_t>(c)];
            dc.SetBrush(wxBrush(wxColour(static_cast<unsigned char>(g >> 16), static_cast<unsigned char>(g >> 8),
                                         static_cast<unsigned char>(g))));
            dc.DrawRectangle(wxRect(origin(c), cell));
        }
        // Drawn only after all the grounds; otherwise the next ground would paint over whatever
        // spills into its cell.
        for (int c = 0; c < cells; ++c)
            draw(dc, origin(c));
    }
    const wxImage image = bitmap.ConvertToImage();
    const Pixels pixels{image.GetData(), image.GetWidth()};
    rules.assign(static_cast<std::size_t>(cell.x * cell.y), KelPixelRule{});
    for (int y = 0; y < cell.y; ++y) {
        for (int x = 0; x < cell.x; ++x) {
            std::array<std::array<std::uint8_t, 256>, 3> out{};
            bool same = true;
            bool kept = true;
            // Cell 0 starts at (0, 0), so this is the pixel over black.
            const std::uint32_t first = pixels.At(x, y);
            for (int v = 0; v < greys; ++v) {
                const wxPoint at = origin(v) + wxPoint(x, y);
                const std::uint32_t p = pixels.At(at.x, at.y);
                for (int k = 0; k < 3; ++k)
                    out[static_cast<std::size_t>(k)][static_cast<std::size_t>(v)] =
                        static_cast<std::uint8_t>(p >> (16 - 8 * k));
                same = same && p == first;
                kept = kept && p == grounds[static_cast<std::size_t>(v)];
            }
            KelPixelRule& rule = rules[static_cast<std::size_t>(y * cell.x + x)];
            if (kept) {
                rule.kind = KelPixelRule::Keep;
            } else if (same) {
                rule.kind = KelPixelRule::Fixed;
                rule.colour = first;
            } else {
                rule.kind = KelPixelRule::Blend;
                for (int k = 0; k < 3; ++k)
                    rule.tables[static_cast<std::size_t>(k)] = tables.Add(out[static_cast<std::size_t>(k)]);
            }
            const bool edge = x == 0 || y == 0 || x == cell.x - 1 || y == cell.y - 1;
            // A changed pixel on the edge means the picture may go on outside the cell, where it
            // would spoil the neighbours.
            if (edge && rule.kind != KelPixelRule::Keep)
                return false;
            // The mixed grounds must give what the rule makes of them.
            for (int c = greys; c < cells; ++c) {
                const wxPoint at = origin(c) + wxPoint(x, y);
                const std::uint32_t under = grounds[static_cast<std::size_t>(c)];
                // Keep is handled here because Apply treats everything but Fixed as a blend and
                // would look into table 0.
                const std::uint32_t expected = rule.kind == KelPixelRule::Keep ? under : tables.Apply(rule, under);
                if ((expected & 0xFFFFFFu) != pixels.At(at.x, at.y))
                    return false;
            }
        }
    }
    return true;
}

KelLearntStamp::KelLearntStamp(const wxRect& reach, const std::function<void(wxDC&, const wxPoint&)>& draw)
    : m_reach(reach)
{
    // A cell of the reach and a pixel of margin round it, the picture's (0, 0) where the reach puts it.
    const wxSize cell(reach.width + 2, reach.height + 2);
    // For a reach from (-3, -2) this is (4, 3), so its first pixel lands at (1, 1), just inside
    // the margin.
    const wxPoint zero(1 - reach.x, 1 - reach.y);
    std::vector<KelPixelRule> rules;
    if (!KelLearnCell(cell, [&](wxDC& dc, const wxPoint& cellOrigin) { draw(dc, cellOrigin + zero); }, rules,
                      m_tables))
        return;
    // Leaves the margin out, so a row of m_rules is exactly as wide as the reach, as Write counts
    // on.
    for (int y = 1; y <= reach.height; ++y) {
        for (int x = 1; x <= reach.width; ++x)
            m_rules.push_back(rules[static_cast<std::size_t>(y * cell.x + x)]);
    }
    m_learnt = true;
}

void KelLearntStamp::Write(KelBufferPixels& pixels, const wxPoint& at) const
{
    const wxRect area = Reach(at);
    pixels.Modify(area, [&](int x, int y, std::uint32_t* p, int count) {
        // The run may start anywhere in the area: with the area at (10, 20) and 7 wide, a run at
        // (12, 21) starts at rule 1 * 7 + 2 = 9.
        const KelPixelRule* rules =
            m_rules.data() + static_cast<std::ptrdiff_t>(y - area.y) * area.width + (x - area.x);
        for (int i = 0; i < count; ++i) {
            if (rules[i].kind != KelPixelRule::Keep)
                p[i] = m_tables.Apply(rules[i], p[i]);
        }
    });
}
