/*
 * Draws drag frames by XOR, so the canvas itself holds the only record of what is visible and each
 * erase must repeat the earlier drawing exactly. MoveAll passes the old and new rectangles to
 * DrawRect, which inverts nested one-pixel frames built from halftone bands.
 */
#include "core/pixeldraw/KelDragTracker.h"

void KelInvertHalftoneBand(KelPixelCanvas& canvas, int x, int y, int width, int height)
{
    canvas.ForEachPixel({x, y, x + width, y + height}, [&](int px, int py, std::uint32_t& pixel) {
        // The brush is aligned to the device, not to the band.
        if (((px + canvas.GetOriginX() + py + canvas.GetOriginY()) & 1) != 0) {
            pixel ^= 0xFFFFFF;
        }
    });
}

namespace {

// The right and bottom bands lie on r.right and r.bottom themselves, one pixel beyond a half-open
// rectangle.
void InvertFrameOnce(KelPixelCanvas& canvas, const KelRect& r)
{
    KelInvertHalftoneBand(canvas, r.left, r.top, r.right - r.left, 1);
    KelInvertHalftoneBand(canvas, r.left, r.top, 1, r.bottom - r.top);
    KelInvertHalftoneBand(canvas, r.right, r.top, 1, r.bottom - r.top);
    KelInvertHalftoneBand(canvas, r.left, r.bottom, r.right - r.left, 1);
}

KelRect Shrink(const KelRect& r)
{
    return {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

} // namespace

void KelDragTracker::AddRect(int left, int top, int right, int bottom)
{
    const KelRect r{left, top, right, bottom};
    m_entries.push_back(std::make_unique<Entry>(Entry{r, r}));
}

void KelDragTracker::DrawRect(KelPixelCanvas& canvas, const KelRect& rect, const KelRect* previous,
                              int thickness) const
{
    // The offset is applied only here and never stored in the entries, so changing it while frames
    // are visible makes the next erase miss them.
    KelRect r = rect.Offset(m_offsetX, m_offsetY);
    KelRect p = previous ? previous->Offset(m_offsetX, m_offsetY) : KelRect{};
    for (int i = 0; i < thickness; ++i) {
        InvertFrameOnce(canvas, r);
        if (previous) {
            InvertFrameOnce(canvas, p);
        }
        r = Shrink(r);
        p = Shrink(p);
    }
}

void KelDragTracker::DrawAll(KelPixelCanvas& canvas) const
{
    for (const auto& entry : m_entries) {
        DrawRect(canvas, entry->current, nullptr, 2);
    }
}

void KelDragTracker::MoveAll(KelPixelCanvas& canvas, const int* offsetXY)
{
    if (!offsetXY) {
        DrawAll(canvas);
        return;
    }
    for (const auto& entry : m_entries) {
        const KelRect moved = entry->current.Offset(offsetXY[0], offsetXY[1]);
        // With a zero offset both frames coincide and cancel out, leaving the canvas as it was.
        // The entry is updated afterwards because DrawRect still reads the old rectangle through
        // the pointer.
        DrawRect(canvas, moved, &entry->current, 2);
        entry->current = moved;
    }
}
