#pragma once
// The pixels of a buffer ring's regions (KelBufferRing.h): a bitmap of each region's size, which the
// toolkit draws into, and whose memory is read and written in place where the toolkit keeps it as an
// image surface of 32 bits a pixel with rows of exactly its width (as cairo does with 24-bit bitmaps).
// Showing a client rectangle then copies each of its runs straight out of that memory, and a strip
// drawn elsewhere is stored by copying its rows in. Without such memory the bitmaps are drawn and
// shown piece by piece through the toolkit.

#include "app/views/KelBufferRing.h"

#include <wx/bitmap.h>
#include <wx/dc.h>

#include <vector>

struct _cairo_surface;

class KelRingBuffers {
public:
    KelRingBuffers() = default;
    KelRingBuffers(const KelRingBuffers&) = delete;
    KelRingBuffers& operator=(const KelRingBuffers&) = delete;
    ~KelRingBuffers();

    // A bitmap for each of the ring's regions; what they held is gone.
    void Allocate(const KelBufferRing& ring);
    void Clear();
    bool IsOk() const { return !m_buffers.empty(); }
    // Whether the regions' memory can be reached (Store and the direct Show work).
    bool HasMemory() const { return m_memory; }
    wxBitmap& GetBitmap(int region) { return m_buffers[static_cast<std::size_t>(region)].bitmap; }
    // The region's pixels as the toolkit keeps them; null without memory.
    _cairo_surface* GetSurface(int region) const
    {
        return m_memory ? m_buffers[static_cast<std::size_t>(region)].surface : nullptr;
    }

    // Copies the client rectangle from the device context of a bitmap whose pixel (0, 0) shows the
    // rectangle's top left into the regions' memory. False when either side's memory cannot be reached.
    bool Store(const KelBufferRing& ring, wxDC& source, const wxRect& clientRect);
    // Copies the client rectangle out of the regions to the target, at the same client coordinates.
    void Show(const KelBufferRing& ring, wxDC& target, const wxRect& clientRect);

    // Tests take the way through the toolkit's bitmaps as if the memory could not be reached; buffers
    // allocated afterwards keep to it.
    static void UseToolkitCopies(bool on);

private:
    struct Buffer {
        wxBitmap bitmap;
        _cairo_surface* surface = nullptr; // the bitmap's pixels, referenced while it is kept
    };
    void ShowPieces(const KelBufferRing& ring, wxDC& target, const wxRect& clientRect);

    std::vector<Buffer> m_buffers;
    bool m_memory = false;
};
