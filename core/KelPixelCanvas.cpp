/*
 * Stores pixels row by row in one vector and turns logical coordinates into device ones by adding
 * the origin. Fills and blits go through ForEachPixel, which visits only what ClipDevice leaves;
 * single pixels are checked on their own. The clip is kept inside the canvas, and the writes rely
 * on that for their bounds.
 */
#include "core/KelPixelCanvas.h"

#include <algorithm>

KelRect KelRect::Intersect(const KelRect& other) const
{
    KelRect r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
              std::min(bottom, other.bottom)};
    // Rectangles that do not meet would give negative widths; all empty results become the same
    // zero rectangle, so they compare equal.
    if (r.IsEmpty()) {
        return {};
    }
    return r;
}

KelPixelCanvas::KelPixelCanvas(int width, int height, std::uint32_t fill)
{
    Reset(width, height, fill);
}

void KelPixelCanvas::Reset(int width, int height, std::uint32_t fill)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    // Widened before multiplying, so a large canvas does not overflow int.
    m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), fill);
    m_originX = 0;
    m_originY = 0;
    ResetClip();
}

void KelPixelCanvas::SetOrigin(int originX, int originY)
{
    m_originX = originX;
    m_originY = originY;
}

void KelPixelCanvas::SetClip(const KelRect& deviceRect)
{
    // The clip is held in device pixels, so a later SetOrigin moves the drawing but not the clip.
    m_clip = deviceRect.Intersect({0, 0, m_width, m_height});
}

void KelPixelCanvas::ResetClip()
{
    m_clip = {0, 0, m_width, m_height};
    if (m_clip.IsEmpty()) {
        // A canvas of 0 x 5 would leave {0, 0, 0, 5}; it is stored as the empty rectangle
        // Intersect also gives.
        m_clip = {};
    }
}

KelRect KelPixelCanvas::ClipDevice(const KelRect& logical) const
{
    return logical.Offset(m_originX, m_originY).Intersect(m_clip);
}

std::uint32_t KelPixelCanvas::GetPixel(int x, int y) const
{
    const int dx = x + m_originX;
    const int dy = y + m_originY;
    // Checked against the canvas and not the clip, so pixels outside the clip can still be read.
    if (dx < 0 || dy < 0 || dx >= m_width || dy >= m_height) {
        return 0;
    }
    return m_pixels[static_cast<std::size_t>(dy) * static_cast<std::size_t>(m_width) +
                    static_cast<std::size_t>(dx)];
}

void KelPixelCanvas::SetPixel(int x, int y, std::uint32_t rgb)
{
    const int dx = x + m_originX;
    const int dy = y + m_originY;
    // Enough as a bounds check too, since the clip never reaches past the canvas.
    if (!m_clip.Contains(dx, dy)) {
        return;
    }
    m_pixels[static_cast<std::size_t>(dy) * static_cast<std::size_t>(m_width) +
             static_cast<std::size_t>(dx)] = rgb;
}

void KelPixelCanvas::FillRect(const KelRect& logical, std::uint32_t rgb)
{
    ForEachPixel(logical, [rgb](int, int, std::uint32_t& pixel) { pixel = rgb; });
}

void KelPixelCanvas::Blit(int x, int y, const KelPixelCanvas& source, const KelRect& from)
{
    const KelRect src = from.Intersect({0, 0, source.m_width, source.m_height});
    if (src.IsEmpty()) {
        return;
    }
    const int shiftX = x - src.left;
    const int shiftY = y - src.top;
    ForEachPixel(src.Offset(shiftX, shiftY), [&](int lx, int ly, std::uint32_t& pixel) {
        // Undoes the shift to find the source pixel: with x = 10 and src.left = 3 the shift is 7,
        // so logical 12 reads source column 5. Clipping at the target thus drops pixels without
        // moving the others.
        const int sx = lx - shiftX;
        const int sy = ly - shiftY;
        pixel = source.m_pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(source.m_width) +
                                static_cast<std::size_t>(sx)];
    });
}
