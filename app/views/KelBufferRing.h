#pragma once
// Where the pixels of a client area live in a scroll view's buffer once scrolling stops moving them.
// Scrolling turns the buffer's scrolling columns (and rows) round like a drum instead of copying them:
// a client column of the horizontal band [x0, x1) lives at x0 + (x - x0 + shift) mod (x1 - x0), the
// columns outside it where they are; the rows of the vertical band likewise. A client rectangle then
// lies in the buffer as up to nine pieces, each a plain translation (one while nothing has turned).
//
// The drum needs bands that cross the whole client area the other way (a horizontal band of full
// height, a vertical one of full width); other bands are not turned (IsTurnable is false).

#include <wx/gdicmn.h>

#include <vector>

class KelBufferRotation {
public:
    struct Piece {
        wxRect client;
        wxPoint buffer;
    };

    // The client size and the scrolling bands; a change of any of them puts the shift back to 0 and
    // answers true when the buffer's pixels no longer stand where the new bands expect them.
    bool SetBands(const wxSize& client, const wxRect& horizontal, const wxRect& vertical);
    bool IsTurnable() const { return m_turnable; }
    bool IsTurned() const { return m_shift != wxPoint(0, 0); }
    // The content of the band moves by (dx, dy) pixels in the client area (the sign of a scroll's
    // pixel move: positive moves it right or down).
    void Move(int dx, int dy);
    void Reset() { m_shift = wxPoint(0, 0); }
    wxPoint ToBuffer(const wxPoint& client) const;
    // The pieces of a client rectangle, left to right and top to bottom.
    std::vector<Piece> Pieces(const wxRect& client) const;

private:
    static int Wrap(int value, int size);

    wxSize m_client;
    wxRect m_horizontal;
    wxRect m_vertical;
    bool m_turnable = false;
    wxPoint m_shift;
};
