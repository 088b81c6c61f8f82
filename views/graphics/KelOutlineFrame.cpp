#include "views/graphics/KelOutlineFrame.h"

#include "app/views/KelBufferPixels.h"
#include "views/graphics/KelLearntPixels.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

// How far the frame's pixels can lie outside its rectangle and inside it from each side.
constexpr int kMargin = 4;
// A corner block's size: the margin and the pixels along each side whose dots still feel the corner.
constexpr int kBlock = kMargin + 6;
// Frames narrower or lower than this are stroked: their corner blocks would meet.
constexpr int kLeastWritten = 2 * kBlock - 2 * kMargin;
// The dots' period along the path, and the size of the frames learnt from (long sides of every phase).
constexpr int kDotPeriod = 4;
constexpr int kLearnt = 24;

// A rectangle of rules at an offset from the frame's corner of its kind; only the part that changes
// anything is kept.
struct Block {
    wxRect area; // relative to the frame's top-left (x, y) or to its other corners, see Place
    std::vector<KelPixelRule> rules;
};

struct OutlinePattern {
    bool learnt = false;
    KelLearntTables tables;
    // The four corner blocks of each width and height modulo the period, relative to the frame's top
    // left, top right, bottom right and bottom left corners.
    std::array<std::array<Block, 4>, kDotPeriod * kDotPeriod> corners;
    // The sides' rules by their depth into the band across the side (0 at the margin outside) and the
    // dots' phase along the path; the rows of a side that change nothing are left out.
    struct Side {
        int first = 0;
        int last = -1;
        std::array<std::array<KelPixelRule, kDotPeriod>, 2 * kMargin> rules;
    };
    std::array<Side, 4> sides; // top, right, bottom, left
};

// A pixel's place on the dotted frame's path, as for the rubber band: the path goes from the top-left
// corner right, down, left and up again, and its dots follow it from there.
int OutlineStep(int side, int w, int h, int along)
{
    switch (side) {
    case 0:
        return along;
    case 1:
        return (w - 1) + along;
    case 2:
        return (w - 1) + (h - 1) + (w - 1 - along);
    default:
        return 2 * (w - 1) + (h - 1) + (h - 1 - along);
    }
}

int Phase(int step)
{
    return ((step % kDotPeriod) + kDotPeriod) % kDotPeriod;
}

// The block of a cell's rules in `area` (cell coordinates), cut to what changes anything, with its
// area made relative to `origin`.
Block CutBlock(const std::vector<KelPixelRule>& cell, int cw, const wxRect& area, const wxPoint& origin)
{
    wxRect used;
    for (int y = area.y; y <= area.GetBottom(); ++y) {
        for (int x = area.x; x <= area.GetRight(); ++x) {
            if (cell[static_cast<std::size_t>(y * cw + x)].kind != KelPixelRule::Keep)
                used.Union(wxRect(x, y, 1, 1));
        }
    }
    Block block;
    if (used.IsEmpty())
        return block;
    block.area = wxRect(used.x - origin.x, used.y - origin.y, used.width, used.height);
    for (int y = used.y; y <= used.GetBottom(); ++y) {
        for (int x = used.x; x <= used.GetRight(); ++x)
            block.rules.push_back(cell[static_cast<std::size_t>(y * cw + x)]);
    }
    return block;
}

OutlinePattern LearnOutline()
{
    OutlinePattern pattern;
    std::array<std::array<std::array<bool, kDotPeriod>, 2 * kMargin>, 4> seen{};
    for (int a = 0; a < kDotPeriod; ++a) {
        for (int b = 0; b < kDotPeriod; ++b) {
            const int w = kLearnt + a;
            const int h = kLearnt + b;
            const int cw = w + 2 * kMargin;
            const int ch = h + 2 * kMargin;
            std::vector<KelPixelRule> cell;
            const auto stroke = [&](wxDC& dc, const wxPoint& at) {
                KelStrokeOutlineFrame(dc, wxRect(at.x + kMargin, at.y + kMargin, w, h));
            };
            if (!KelLearnCell(wxSize(cw, ch), stroke, cell, pattern.tables))
                return {};
            // The frame's rectangle starts at (kMargin, kMargin) in the cell.
            const int left = 0;
            const int top = 0;
            const int right = cw - kBlock;
            const int bottom = ch - kBlock;
            std::array<Block, 4>& corners = pattern.corners[static_cast<std::size_t>(a * kDotPeriod + b)];
            corners[0] = CutBlock(cell, cw, wxRect(left, top, kBlock, kBlock), wxPoint(kMargin, kMargin));
            corners[1] = CutBlock(cell, cw, wxRect(right, top, kBlock, kBlock), wxPoint(kMargin + w - 1, kMargin));
            corners[2] = CutBlock(cell, cw, wxRect(right, bottom, kBlock, kBlock),
                                  wxPoint(kMargin + w - 1, kMargin + h - 1));
            corners[3] = CutBlock(cell, cw, wxRect(left, bottom, kBlock, kBlock), wxPoint(kMargin, kMargin + h - 1));
            // The sides between the blocks: every pixel follows its depth and phase, the same in every
            // frame; the inside beyond the bands keeps what it had.
            for (int y = 0; y < ch; ++y) {
                for (int x = 0; x < cw; ++x) {
                    const bool inX = x >= kBlock && x < cw - kBlock;
                    const bool inY = y >= kBlock && y < ch - kBlock;
                    if (!inX && !inY)
                        continue; // a corner block
                    const KelPixelRule& rule = cell[static_cast<std::size_t>(y * cw + x)];
                    int side = -1;
                    int depth = 0;
                    int along = 0;
                    if (inX && y < 2 * kMargin) {
                        side = 0, depth = y, along = x - kMargin;
                    } else if (inX && y >= ch - 2 * kMargin) {
                        side = 2, depth = ch - 1 - y, along = x - kMargin;
                    } else if (inY && x >= cw - 2 * kMargin) {
                        side = 1, depth = cw - 1 - x, along = y - kMargin;
                    } else if (inY && x < 2 * kMargin) {
                        side = 3, depth = x, along = y - kMargin;
                    }
                    if (side < 0) {
                        if (rule.kind != KelPixelRule::Keep)
                            return {};
                        continue;
                    }
                    const int phase = Phase(OutlineStep(side, w, h, along));
                    auto& slot = pattern.sides[static_cast<std::size_t>(side)].rules[static_cast<std::size_t>(depth)]
                                              [static_cast<std::size_t>(phase)];
                    bool& was = seen[static_cast<std::size_t>(side)][static_cast<std::size_t>(depth)]
                                    [static_cast<std::size_t>(phase)];
                    if (was && !(slot == rule))
                        return {};
                    slot = rule;
                    was = true;
                }
            }
        }
    }
    for (auto& side : pattern.sides) {
        side.first = 2 * kMargin;
        side.last = -1;
        for (int d = 0; d < 2 * kMargin; ++d) {
            for (const KelPixelRule& rule : side.rules[static_cast<std::size_t>(d)]) {
                if (rule.kind != KelPixelRule::Keep) {
                    side.first = std::min(side.first, d);
                    side.last = std::max(side.last, d);
                }
            }
        }
    }
    pattern.learnt = true;
    return pattern;
}

const OutlinePattern& Pattern()
{
    static const OutlinePattern pattern = LearnOutline();
    return pattern;
}

} // namespace

void KelStrokeOutlineFrame(wxDC& dc, const wxRect& rect)
{
    static const wxPen frame(*wxBLACK, 2);
    static const wxPen dots(*wxWHITE, 1, wxPENSTYLE_DOT);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(frame);
    dc.DrawRectangle(rect);
    dc.SetPen(dots);
    dc.DrawRectangle(rect);
}

bool KelCanWriteOutlineFrame(const wxSize& size)
{
    return size.x >= kLeastWritten && size.y >= kLeastWritten && Pattern().learnt;
}

wxRect KelOutlineFrameReach(const wxRect& rect)
{
    return wxRect(rect).Inflate(kMargin);
}

void KelPrefetchOutlineFrame(const KelBufferPixels& pixels, const wxRect& r)
{
    // The bands along the four sides, where every row the frame writes lies.
    const wxRect reach = KelOutlineFrameReach(r);
    pixels.Prefetch(wxRect(reach.x, reach.y, reach.width, 2 * kMargin));
    pixels.Prefetch(wxRect(reach.x, reach.GetBottom() - 2 * kMargin + 1, reach.width, 2 * kMargin));
    pixels.Prefetch(wxRect(reach.x, reach.y + 2 * kMargin, 2 * kMargin, reach.height - 4 * kMargin));
    pixels.Prefetch(wxRect(reach.GetRight() - 2 * kMargin + 1, reach.y + 2 * kMargin, 2 * kMargin,
                           reach.height - 4 * kMargin));
}

void KelWriteOutlineFrame(KelBufferPixels& pixels, const wxRect& r)
{
    const OutlinePattern& pattern = Pattern();
    const int w = r.width;
    const int h = r.height;
    const std::array<Block, 4>& corners =
        pattern.corners[static_cast<std::size_t>((w % kDotPeriod) * kDotPeriod + h % kDotPeriod)];
    const wxPoint origins[] = {r.GetTopLeft(), r.GetTopRight(), r.GetBottomRight(), r.GetBottomLeft()};
    for (int c = 0; c < 4; ++c) {
        const Block& block = corners[static_cast<std::size_t>(c)];
        if (block.rules.empty())
            continue;
        const wxRect at(block.area.GetTopLeft() + origins[c], block.area.GetSize());
        pixels.Modify(at, [&](int x, int y, std::uint32_t* p, int count) {
            const KelPixelRule* rules =
                block.rules.data() + static_cast<std::ptrdiff_t>(y - at.y) * at.width + (x - at.x);
            for (int i = 0; i < count; ++i) {
                if (rules[i].kind != KelPixelRule::Keep)
                    p[i] = pattern.tables.Apply(rules[i], p[i]);
            }
        });
    }
    // The sides between the corner blocks, by depth and phase.
    const int inner = kBlock - kMargin; // from the frame's edge to the first side pixel
    const int lengthX = w + 2 * kMargin - 2 * kBlock;
    const int lengthY = h + 2 * kMargin - 2 * kBlock;
    for (int side = 0; side < 4; ++side) {
        const OutlinePattern::Side& s = pattern.sides[static_cast<std::size_t>(side)];
        if (s.last < s.first)
            continue;
        const int depths = s.last - s.first + 1;
        const bool across = side == 0 || side == 2;
        if ((across ? lengthX : lengthY) <= 0)
            continue;
        wxRect at;
        switch (side) {
        case 0:
            at = wxRect(r.x + inner, r.y - kMargin + s.first, lengthX, depths);
            break;
        case 2:
            at = wxRect(r.x + inner, r.GetBottom() + kMargin - s.last, lengthX, depths);
            break;
        case 1:
            at = wxRect(r.GetRight() + kMargin - s.last, r.y + inner, depths, lengthY);
            break;
        default:
            at = wxRect(r.x - kMargin + s.first, r.y + inner, depths, lengthY);
            break;
        }
        if (across) {
            // A row of one depth: the phase steps along it, forwards on the top, backwards at the
            // bottom.
            const int step = side == 0 ? 1 : -1;
            pixels.Modify(at, [&](int x, int y, std::uint32_t* p, int count) {
                const int depth = side == 0 ? y - (r.y - kMargin) : r.GetBottom() + kMargin - y;
                const auto& rules = s.rules[static_cast<std::size_t>(depth)];
                int phase = Phase(OutlineStep(side, w, h, x - r.x));
                for (int i = 0; i < count; ++i) {
                    const KelPixelRule& rule = rules[static_cast<std::size_t>(phase)];
                    if (rule.kind != KelPixelRule::Keep)
                        p[i] = pattern.tables.Apply(rule, p[i]);
                    phase = (phase + step) & (kDotPeriod - 1);
                }
            });
            continue;
        }
        // A row across a side: one phase, the depth changing pixel by pixel.
        pixels.Modify(at, [&](int x, int y, std::uint32_t* p, int count) {
            const std::size_t phase = static_cast<std::size_t>(Phase(OutlineStep(side, w, h, y - r.y)));
            for (int i = 0; i < count; ++i) {
                const int px = x + i;
                const int depth = side == 1 ? r.GetRight() + kMargin - px : px - (r.x - kMargin);
                const KelPixelRule& rule = s.rules[static_cast<std::size_t>(depth)][phase];
                if (rule.kind != KelPixelRule::Keep)
                    p[i] = pattern.tables.Apply(rule, p[i]);
            }
        });
    }
}
