/*
 * Turns a document's offset origin and coordinate flags into positions inside the drawing
 * rectangle. GetDisplayRect hands the rectangle to KelOriginMapper, which splits the flags into an
 * X and a Y system and places each axis on its own; GetAreaOffset uses the same split for the
 * content area. Both layout cases share KelLayoutOffset, so their rounding agrees. The mapper
 * keeps only a reference to the origin, which therefore has to outlive it.
 */
#include "graphics/KelDisplayRect.h"

namespace {

constexpr int kSymmetrical = 1;
constexpr int kLayout = 2;
constexpr double kOneOverScale = 1.0 / 127;

int XSystem(std::int32_t flags)
{
    return (flags >> 2) & 3;
}

int YSystem(std::int32_t flags)
{
    return flags & 3;
}

struct Span {
    int nearSide;
    int farSide;
};

// One axis of MapRect: the origin's near and far coordinates placed in a space of `size`.
Span MapAxis(int system, int size, int nearSide, int farSide)
{
    switch (system) {
    case kSymmetrical:
        // Mirroring swaps the sides to keep near before far: 10 to 30 in a size of 100 becomes 70
        // to 90.
        return {size - farSide, size - nearSide};
    case kLayout: {
        const int extent = farSide - nearSide;
        const int placed = KelLayoutOffset(size - extent, nearSide);
        return {placed, placed + extent};
    }
    default: // 3 is offered nowhere and counts as standard
        return {nearSide, farSide};
    }
}

int AreaOffset(int system, int free, int proportion)
{
    switch (system) {
    case kSymmetrical:
        return free;
    case kLayout:
        return KelLayoutOffset(free, proportion);
    default:
        return 0;
    }
}

} // namespace

std::int32_t KelLayoutOffset(std::int32_t space, std::int32_t proportion)
{
    const double product = static_cast<double>(space) * proportion * kOneOverScale;
    // The cast drops the fraction, so the half is added away from zero first: space 100 and
    // proportion 64 give 50.39, then 50.89, then 50.
    return static_cast<std::int32_t>(product > 0 ? product + 0.5 : product - 0.5);
}

KelRect KelOriginMapper::MapRect(int left, int top, int right, int bottom) const
{
    const int w = right - left;
    const int h = bottom - top;
    if (!m_origin.enabled) {
        return {0, 0, w, h};
    }
    const Span xs = MapAxis(XSystem(m_origin.flags), w, m_origin.left, m_origin.right);
    const Span ys = MapAxis(YSystem(m_origin.flags), h, m_origin.top, m_origin.bottom);
    return {xs.nearSide, ys.nearSide, xs.farSide, ys.farSide};
}

KelDisplayRect::KelDisplayRect() : origin{10, 63, 63, 183, 183, 0} {}

KelRect KelDisplayRect::GetDisplayRect() const
{
    const KelRect r = GetRect();
    return KelOriginMapper(origin).MapRect(r.left, r.top, r.right, r.bottom);
}

KelPoint KelDisplayRect::GetAreaOffset() const
{
    if (!origin.enabled) {
        return {0, 0};
    }
    return {AreaOffset(XSystem(origin.flags), width - areaWidth, origin.left),
            AreaOffset(YSystem(origin.flags), height - areaHeight, origin.top)};
}
