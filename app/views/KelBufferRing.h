#pragma once
// Where the pixels of a scroll view's client area live in its buffer once scrolling stops moving them.
//
// The edges of the two scrolling bands cut the client area into regions (up to three by three): the
// region inside both bands moves both ways, one inside a single band moves along it, the others stay.
// Each region keeps its pixels in a buffer of its own size whose memory, row after row, is read as one
// ring of width x height pixels: the region's pixel (x, y) lies at (start + y x width + x) mod size.
// Moving the content by (dx, dy) only turns the start by -(dy x width + dx): every pixel that stays in
// sight keeps its place in memory, and whatever the region shows is a plain run of rows at the buffer's
// stride from its first pixel on, cut only where it passes the end of the memory. The columns a move
// pushes past the end of a row land at the start of the next: they are the strip that came into view,
// which is drawn again.
//
// The bands must cross the whole client area the other way (a horizontal band of full height, a vertical
// one of full width); with other bands there is one region and nothing turns (IsTurnable is false).

#include <wx/gdicmn.h>

#include <cstdint>
#include <vector>

class KelBufferRing {
public:
    struct Region {
        wxRect client;
        bool movesX = false;
        bool movesY = false;
        std::int64_t start = 0; // in [0, width x height)
    };
    // A part of a client rectangle that maps into one region's buffer, seen as a bitmap of the region's
    // size, by a plain translation.
    struct Piece {
        int region = 0;
        wxRect client;
        wxPoint buffer;
    };
    // A part of a client rectangle whose rows lie in one region's memory one after another at the
    // region's width: its first pixel is `offset` pixels into the memory.
    struct Run {
        int region = 0;
        wxRect client;
        std::int64_t offset = 0;
    };

    // The client size and the scrolling bands; a change of any of them lays the regions out again with
    // their starts at 0 and answers true (what the buffers held no longer stands where it shows).
    bool SetBands(const wxSize& client, const wxRect& horizontal, const wxRect& vertical);
    bool IsTurnable() const { return m_turnable; }
    bool IsTurned() const;
    const std::vector<Region>& GetRegions() const { return m_regions; }
    // The content of the bands moves by (dx, dy) pixels in the client area (the sign of a scroll's pixel
    // move: positive moves it right or down).
    void Move(int dx, int dy);
    void Reset();
    // The region of a client point (-1 outside the client area) and where the point lies in its
    // buffer.
    int RegionAt(const wxPoint& client) const;
    wxPoint ToBuffer(const wxPoint& client) const;
    std::int64_t ToOffset(const wxPoint& client) const;
    // The pieces of a client rectangle, region by region: at most four in each.
    std::vector<Piece> Pieces(const wxRect& client) const;
    // The runs of a client rectangle, region by region: at most four in each (one while it does not
    // pass the end of its region's memory).
    std::vector<Run> Runs(const wxRect& client) const;

private:
    static std::int64_t Wrap(std::int64_t value, std::int64_t size);

    wxSize m_client;
    wxRect m_horizontal;
    wxRect m_vertical;
    bool m_turnable = false;
    std::vector<Region> m_regions;
};
