#pragma once
// Outlines of dragged items as inverted halftone frames: drawing a frame twice restores the pixels, so a
// drag erases the old frames by drawing them again. On the pixel canvas the frames are inverted in place;
// a window (which cannot invert under GTK3) draws the current frames from GetEntries after its blit.

#include "core/KelPixelCanvas.h"

#include <memory>
#include <vector>

class KelDragTracker {
public:
    struct Entry {
        KelRect current;
        KelRect added;
    };

    KelDragTracker() = default;
    KelDragTracker(const KelDragTracker&) = delete;
    KelDragTracker& operator=(const KelDragTracker&) = delete;
    virtual ~KelDragTracker() = default;

    void AddRect(int left, int top, int right, int bottom);
    // Inverts the frame of `rect` (and of `previous`, when given) `thickness` bands deep.
    void DrawRect(KelPixelCanvas& canvas, const KelRect& rect, const KelRect* previous, int thickness) const;
    void DrawAll(KelPixelCanvas& canvas) const;
    // Moves every frame by the offset since the last call: the old frame is erased and the new one shown.
    void MoveAll(KelPixelCanvas& canvas, const int* offsetXY);
    void ClearRects() { m_entries.clear(); }

    const std::vector<std::unique_ptr<Entry>>& GetEntries() const { return m_entries; }

    // Added to every rectangle when it is drawn.
    int m_offsetX = 0;
    int m_offsetY = 0;

private:
    std::vector<std::unique_ptr<Entry>> m_entries;
};

// Inverts the halftone pixels (x + y odd) of a band, as a pattern blit with the halftone brush does.
void KelInvertHalftoneBand(KelPixelCanvas& canvas, int x, int y, int width, int height);
