#pragma once
// Pixels written straight into a view's buffer memory for one showing and taken out again afterwards:
// what is drawn over the blit, where its pixels can be worked out without the toolkit, travels with
// the copy of the client area instead of being drawn on the window after it. The memory is a set of
// areas in client coordinates (the regions of a buffer ring, or one plain image), each a ring of rows.
// Every row run written is saved first; Restore puts the runs back in the opposite order.

#include <wx/gdicmn.h>

#include <algorithm>
#include <cstdint>
#include <vector>

class KelBufferRing;
class KelRingBuffers;
struct _cairo_surface;

class KelBufferPixels {
public:
    KelBufferPixels() = default;
    // The regions of a ring whose buffers' memory can be reached; no area when it cannot.
    KelBufferPixels(const KelBufferRing& ring, KelRingBuffers& buffers);
    // A plain image surface of 32-bit pixels whose pixel (0, 0) is the client point (0, 0).
    explicit KelBufferPixels(_cairo_surface* surface);
    KelBufferPixels(const KelBufferPixels&) = delete;
    KelBufferPixels& operator=(const KelBufferPixels&) = delete;
    ~KelBufferPixels();

    // Puts back what was written and takes the ring's regions as they are now, keeping the memory for
    // the saved pixels from one paint to the next.
    void Reset(const KelBufferRing& ring, KelRingBuffers& buffers);
    bool IsOk() const { return !m_areas.empty(); }
    // The rectangle the areas cover.
    wxRect GetBounds() const { return m_bounds; }

    // Calls write(x, y, pixels, count) for each run of the rectangle's rows inside the areas, with
    // `pixels` the memory of the `count` pixels from (x, y) on to the right, after saving them.
    template <class Write> void Modify(const wxRect& rect, Write&& write)
    {
        for (const Area& area : m_areas) {
            wxRect part = rect;
            part.Intersect(area.client);
            if (part.IsEmpty())
                continue;
            std::int64_t offset = area.start + static_cast<std::int64_t>(part.y - area.client.y) * area.stride +
                                  (part.x - area.client.x);
            if (offset >= area.size)
                offset -= area.size;
            for (int y = part.y; y <= part.GetBottom(); ++y) {
                // A row across the end of the memory goes on at its start.
                const int head = static_cast<int>(std::min<std::int64_t>(part.width, area.size - offset));
                Save(area.pixels + offset, head);
                write(part.x, y, area.pixels + offset, head);
                if (head < part.width) {
                    Save(area.pixels, part.width - head);
                    write(part.x + head, y, area.pixels, part.width - head);
                }
                offset += area.stride;
                if (offset >= area.size)
                    offset -= area.size;
            }
        }
    }
    // Asks the processor to fetch the memory of the rectangle's rows ahead of a Modify.
    void Prefetch(const wxRect& rect) const
    {
        for (const Area& area : m_areas) {
            wxRect part = rect;
            part.Intersect(area.client);
            if (part.IsEmpty())
                continue;
            std::int64_t offset = area.start + static_cast<std::int64_t>(part.y - area.client.y) * area.stride +
                                  (part.x - area.client.x);
            if (offset >= area.size)
                offset -= area.size;
            for (int y = part.y; y <= part.GetBottom(); ++y) {
                const std::int64_t end = std::min<std::int64_t>(offset + part.width, area.size);
                for (std::int64_t at = offset; at < end; at += 16)
                    __builtin_prefetch(area.pixels + at, 1);
                __builtin_prefetch(area.pixels + end - 1, 1);
                offset += area.stride;
                if (offset >= area.size)
                    offset -= area.size;
            }
        }
    }
    // Tells the toolkit that the memory was written (before it is read again).
    void MarkDirty();
    // Puts back every pixel written since the last Restore.
    void Restore();

private:
    struct Area {
        wxRect client;
        std::uint32_t* pixels = nullptr;
        std::int64_t start = 0;
        std::int64_t stride = 0;
        std::int64_t size = 0;
    };
    struct Saved {
        std::uint32_t* at = nullptr;
        std::size_t from = 0;
        int count = 0;
    };
    void Save(std::uint32_t* at, int count)
    {
        if (m_savedUsed == m_saved.size() || m_valuesUsed + static_cast<std::size_t>(count) > m_values.size())
            Grow(count);
        m_saved[m_savedUsed++] = {at, m_valuesUsed, count};
        std::uint32_t* to = m_values.data() + m_valuesUsed;
        for (int i = 0; i < count; ++i)
            to[i] = at[i];
        m_valuesUsed += static_cast<std::size_t>(count);
    }
    void Grow(int count);

    std::vector<Area> m_areas;
    std::vector<_cairo_surface*> m_surfaces;
    wxRect m_bounds;
    // The runs saved and their pixels; the vectors' sizes are the room, the counts what is used.
    std::vector<Saved> m_saved;
    std::vector<std::uint32_t> m_values;
    std::size_t m_savedUsed = 0;
    std::size_t m_valuesUsed = 0;
};
