/*
 * Gives direct access to the pixels of cairo image surfaces and undoes what was written there.
 * Reset or the surface constructor flushes each surface and records its memory as an area; Restore
 * copies the saved runs back and marks the surfaces dirty. Saved runs hold raw pointers into that
 * memory, so the surfaces must stay alive until the next Restore, Reset or destruction.
 */
#include "app/views/KelBufferPixels.h"

#include "app/views/KelBufferRing.h"
#include "app/views/KelRingBuffers.h"

#include <cairo.h>

#include <algorithm>

KelBufferPixels::KelBufferPixels(const KelBufferRing& ring, KelRingBuffers& buffers)
{
    Reset(ring, buffers);
}

void KelBufferPixels::Reset(const KelBufferRing& ring, KelRingBuffers& buffers)
{
    // Must come first: the saved runs point into the areas about to be dropped.
    Restore();
    m_areas.clear();
    m_surfaces.clear();
    m_bounds = wxRect();
    if (!buffers.IsOk() || !buffers.HasMemory())
        return;
    const std::vector<KelBufferRing::Region>& regions = ring.GetRegions();
    for (std::size_t index = 0; index < regions.size(); ++index) {
        _cairo_surface* surface = buffers.GetSurface(static_cast<int>(index));
        if (surface == nullptr) {
            // One unreachable surface drops the areas already gathered, so IsOk answers for the
            // whole ring or not at all.
            m_areas.clear();
            m_surfaces.clear();
            m_bounds = wxRect();
            return;
        }
        cairo_surface_flush(surface);
        const KelBufferRing::Region& region = regions[index];
        Area area;
        area.client = region.client;
        area.pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
        area.start = region.start;
        area.stride = region.client.width;
        area.size = static_cast<std::int64_t>(region.client.width) * region.client.height;
        m_areas.push_back(area);
        m_surfaces.push_back(surface);
        m_bounds.Union(region.client);
    }
}

KelBufferPixels::KelBufferPixels(_cairo_surface* surface)
{
    if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24)
        return;
    cairo_surface_flush(surface);
    Area area;
    area.client = wxRect(0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    area.pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
    // Cairo gives the stride in bytes, four to a pixel: 400 bytes make 100 pixels.
    area.stride = cairo_image_surface_get_stride(surface) / 4;
    area.size = area.stride * area.client.height;
    if (area.pixels == nullptr || area.client.IsEmpty())
        return;
    m_areas.push_back(area);
    m_surfaces.push_back(surface);
    m_bounds = area.client;
}

KelBufferPixels::~KelBufferPixels()
{
    Restore();
}

void KelBufferPixels::Grow(int count)
{
    // Room grows to what the largest paint needed and stays: a save is then a few stores.
    if (m_savedUsed == m_saved.size())
        m_saved.resize(std::max<std::size_t>(256, 2 * m_saved.size()));
    // Saved.from is an index, not a pointer, so runs already saved stay valid when the values
    // move. Doubling size plus count leaves enough room: 4096 full and 100 more gives 8392.
    if (m_valuesUsed + static_cast<std::size_t>(count) > m_values.size())
        m_values.resize(std::max<std::size_t>(4096, 2 * (m_values.size() + static_cast<std::size_t>(count))));
}

void KelBufferPixels::Restore()
{
    if (m_savedUsed == 0)
        return;
    // Later writes over earlier ones saved what the earlier ones wrote: the oldest values go back last.
    for (std::size_t k = m_savedUsed; k-- > 0;) {
        // For a pixel going from A to B to C the runs hold A, then B; B goes back first, then A.
        const Saved& saved = m_saved[k];
        const std::uint32_t* from = m_values.data() + saved.from;
        for (int i = 0; i < saved.count; ++i)
            saved.at[i] = from[i];
    }
    m_savedUsed = 0;
    m_valuesUsed = 0;
    MarkDirty();
}

void KelBufferPixels::MarkDirty()
{
    for (_cairo_surface* surface : m_surfaces)
        cairo_surface_mark_dirty(surface);
}
