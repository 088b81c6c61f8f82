/*
 * Keeps the pixels of each ring region in a bitmap and moves them between client rectangles and
 * ring positions. Allocate decides once for the whole set whether the bitmaps' memory can be
 * reached directly. With it, Store copies rows in and Show paints runs straight from memory;
 * without it, Store refuses and Show copies pieces through device contexts. The ring passed to
 * Store and Show must have the same regions as at the last Allocate, because region numbers index
 * the buffers.
 */
#include "app/views/KelRingBuffers.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>

namespace {

bool g_toolkitCopies = false;

// Answers null unless the context draws through cairo, since another renderer's native context
// would not be a cairo_t.
cairo_t* CairoOf(wxDC& dc)
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (gc == nullptr || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer()) {
        return nullptr;
    }
    return static_cast<cairo_t*>(gc->GetNativeContext());
}

// An image surface of opaque 32-bit pixels whose rows are exactly `width` pixels apart.
bool IsPlainMemory(cairo_surface_t* surface, int width)
{
    return surface != nullptr && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
           cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24 &&
           cairo_image_surface_get_width(surface) == width &&
           cairo_image_surface_get_stride(surface) == 4 * width;
}

std::uint32_t* PixelsOf(cairo_surface_t* surface)
{
    // Drawing that cairo still holds back must reach the memory before it is read or written
    // directly.
    cairo_surface_flush(surface);
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
}

} // namespace

void KelRingBuffers::UseToolkitCopies(bool on)
{
    g_toolkitCopies = on;
}

KelRingBuffers::~KelRingBuffers()
{
    Clear();
}

void KelRingBuffers::Clear()
{
    for (Buffer& buffer : m_buffers) {
        if (buffer.surface != nullptr) {
            cairo_surface_destroy(buffer.surface);
        }
    }
    m_buffers.clear();
    // The flag must fall with the buffers, because GetSurface indexes them whenever it is set.
    m_memory = false;
}

void KelRingBuffers::Allocate(const KelBufferRing& ring)
{
    Clear();
    // One region without plain memory switches direct access off for all of them, so the flag
    // guarantees a surface in every buffer.
    m_memory = !g_toolkitCopies;
    for (const KelBufferRing::Region& region : ring.GetRegions()) {
        Buffer buffer;
        buffer.bitmap = wxBitmap(region.client.width, region.client.height, 24);
        if (!buffer.bitmap.IsOk()) {
            // A partial set is not kept: after a failed bitmap, IsOk answers false.
            Clear();
            return;
        }
        {
            // The toolkit makes the bitmap's pixels with its first device context and keeps them.
            wxMemoryDC dc(buffer.bitmap);
            cairo_t* cr = CairoOf(dc);
            cairo_surface_t* surface = cr != nullptr ? cairo_get_target(cr) : nullptr;
            if (IsPlainMemory(surface, region.client.width)) {
                // The reference keeps the surface alive after this device context is gone; Clear
                // gives it back.
                buffer.surface = cairo_surface_reference(surface);
            } else {
                m_memory = false;
            }
        }
        m_buffers.push_back(std::move(buffer));
    }
}

bool KelRingBuffers::Store(const KelBufferRing& ring, wxDC& source, const wxRect& clientRect)
{
    cairo_t* cr = CairoOf(source);
    cairo_surface_t* from = cr != nullptr ? cairo_get_target(cr) : nullptr;
    if (!m_memory || from == nullptr || cairo_surface_get_type(from) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(from) != CAIRO_FORMAT_RGB24 ||
        cairo_image_surface_get_width(from) < clientRect.width ||
        cairo_image_surface_get_height(from) < clientRect.height) {
        return false;
    }
    // The stride is converted from bytes to pixels. The source may be wider than the rectangle, so
    // its rows are stepped by stride and not by the rectangle's width.
    const int fromStride = cairo_image_surface_get_stride(from) / 4;
    const std::uint32_t* fromPixels = PixelsOf(from);
    const std::vector<KelBufferRing::Region>& regions = ring.GetRegions();
    for (std::size_t index = 0; index < regions.size(); ++index) {
        wxRect part = clientRect;
        part.Intersect(regions[index].client);
        if (part.IsEmpty()) {
            continue;
        }
        cairo_surface_t* to = m_buffers[index].surface;
        std::uint32_t* toPixels = PixelsOf(to);
        // The region's length in pixels, at which a row's offset wraps round.
        const std::int64_t size =
            static_cast<std::int64_t>(regions[index].client.width) * regions[index].client.height;
        for (int y = part.y; y <= part.GetBottom(); ++y) {
            const std::uint32_t* row = fromPixels +
                                       static_cast<std::ptrdiff_t>(y - clientRect.y) * fromStride +
                                       (part.x - clientRect.x);
            const std::int64_t offset = ring.ToOffset(wxPoint(part.x, y));
            // A row across the end of the memory goes on at its start.
            const std::int64_t head = std::min<std::int64_t>(part.width, size - offset);
            std::memcpy(toPixels + offset, row, static_cast<std::size_t>(head) * 4);
            std::memcpy(toPixels, row + head, static_cast<std::size_t>(part.width - head) * 4);
        }
        // Tells cairo that the pixels were changed behind its back, so it drops anything cached
        // from them.
        cairo_surface_mark_dirty(to);
    }
    return true;
}

void KelRingBuffers::Show(const KelBufferRing& ring, wxDC& target, const wxRect& clientRect)
{
    // Even with reachable region memory, a target not drawn through cairo has to take the
    // piecewise way.
    cairo_t* cr = m_memory ? CairoOf(target) : nullptr;
    if (cr == nullptr) {
        ShowPieces(ring, target, clientRect);
        return;
    }
    cairo_save(cr);
    for (const KelBufferRing::Run& run : ring.Runs(clientRect)) {
        const KelBufferRing::Region& region = ring.GetRegions()[static_cast<std::size_t>(run.region)];
        cairo_surface_t* from = m_buffers[static_cast<std::size_t>(run.region)].surface;
        // The run's rows, one after another at the region's width, seen as an image of their own.
        cairo_surface_t* rows = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(PixelsOf(from) + run.offset), CAIRO_FORMAT_RGB24,
            run.client.width, run.client.height, 4 * region.client.width);
        // Places the first pixel of the run at its client position; the rectangle below keeps the
        // fill to the run.
        cairo_set_source_surface(cr, rows, run.client.x, run.client.y);
        cairo_rectangle(cr, run.client.x, run.client.y, run.client.width, run.client.height);
        cairo_fill(cr);
        // Only the wrapper goes; the pixels belong to the region's surface.
        cairo_surface_destroy(rows);
    }
    cairo_restore(cr);
}

void KelRingBuffers::ShowPieces(const KelBufferRing& ring, wxDC& target, const wxRect& clientRect)
{
    int selected = -1;
    wxMemoryDC source;
    for (const KelBufferRing::Piece& piece : ring.Pieces(clientRect)) {
        // The bitmap is selected again only when the region changes; the starting -1 makes the
        // first piece select its own.
        if (piece.region != selected) {
            source.SelectObjectAsSource(wxNullBitmap);
            source.SelectObjectAsSource(GetBitmap(piece.region));
            selected = piece.region;
        }
        target.Blit(piece.client.x, piece.client.y, piece.client.width, piece.client.height, &source,
                    piece.buffer.x, piece.buffer.y);
    }
}
