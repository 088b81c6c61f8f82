#pragma once
// Pictures whose pixels are learnt once from the toolkit and then written straight into memory. The
// picture is drawn over grey grounds of every value; each of its pixels is then either kept, one colour
// whatever lay under it, or each channel of what lay under it looked up in a table of its own (an
// antialiased edge over the ground). Pictures drawn the same at every whole-pixel place are written
// anywhere from what was learnt at one place.

#include <wx/dc.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class KelBufferPixels;

struct KelPixelRule {
    enum Kind : std::uint8_t { Keep, Fixed, Blend };
    Kind kind = Keep;
    std::uint32_t colour = 0;
    std::array<std::uint16_t, 3> tables{}; // red, green, blue
    bool operator==(const KelPixelRule& o) const
    {
        return kind == o.kind && colour == o.colour && tables == o.tables;
    }
};

class KelLearntTables {
public:
    std::uint16_t Add(const std::array<std::uint8_t, 256>& table);
    // The pixel the rule makes of the one under it (a 32-bit pixel of red, green and blue bytes).
    std::uint32_t Apply(const KelPixelRule& rule, std::uint32_t under) const
    {
        if (rule.kind == KelPixelRule::Fixed)
            return (under & 0xFF000000u) | rule.colour;
        return (under & 0xFF000000u) | (static_cast<std::uint32_t>(m_tables[rule.tables[0]][(under >> 16) & 0xFF]) << 16) |
               (static_cast<std::uint32_t>(m_tables[rule.tables[1]][(under >> 8) & 0xFF]) << 8) |
               m_tables[rule.tables[2]][under & 0xFF];
    }

private:
    std::vector<std::array<std::uint8_t, 256>> m_tables;
};

// Draws the picture (draw(dc, cellOrigin)) in cells of the size over grey grounds of every value and
// over a few grounds of mixed colours, and gives the rule of every pixel of a cell, row after row.
// False where a pixel is no function of the ground channel by channel, or the picture reaches the
// cell's edge.
bool KelLearnCell(const wxSize& cell, const std::function<void(wxDC&, const wxPoint&)>& draw,
                  std::vector<KelPixelRule>& rules, KelLearntTables& tables);

// A small picture learnt at one place and written at any other whole-pixel offset.
class KelLearntStamp {
public:
    // `reach` holds every pixel the picture can change when drawn at (0, 0).
    KelLearntStamp(const wxRect& reach, const std::function<void(wxDC&, const wxPoint&)>& draw);
    bool IsLearnt() const { return m_learnt; }
    // The pixels it can change when drawn at the offset.
    wxRect Reach(const wxPoint& at) const { return wxRect(m_reach.GetTopLeft() + at, m_reach.GetSize()); }
    // Writes the picture drawn at the offset over the pixels in memory.
    void Write(KelBufferPixels& pixels, const wxPoint& at) const;

private:
    bool m_learnt = false;
    wxRect m_reach;
    std::vector<KelPixelRule> m_rules;
    KelLearntTables m_tables;
};
