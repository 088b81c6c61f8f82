#include "app/views/KelBufferRotation.h"

#include <algorithm>

namespace {

// The cut points of [from, to) at the points that lie inside it, with both ends.
std::vector<int> Cuts(int from, int to, std::initializer_list<int> at)
{
    std::vector<int> cuts{from};
    for (int point : at) {
        if (point > from && point < to) {
            cuts.push_back(point);
        }
    }
    cuts.push_back(to);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

} // namespace

int KelBufferRotation::Wrap(int value, int size)
{
    if (size <= 0) {
        return 0;
    }
    const int rest = value % size;
    return rest < 0 ? rest + size : rest;
}

bool KelBufferRotation::SetBands(const wxSize& client, const wxRect& horizontal, const wxRect& vertical)
{
    if (client == m_client && horizontal == m_horizontal && vertical == m_vertical) {
        return false;
    }
    const bool moved = IsTurned();
    m_client = client;
    m_horizontal = horizontal;
    m_vertical = vertical;
    m_turnable =
        horizontal.y == 0 && horizontal.height == client.y && vertical.x == 0 && vertical.width == client.x;
    m_shift = wxPoint(0, 0);
    return moved;
}

void KelBufferRotation::Move(int dx, int dy)
{
    m_shift.x = Wrap(m_shift.x - dx, m_horizontal.width);
    m_shift.y = Wrap(m_shift.y - dy, m_vertical.height);
}

wxPoint KelBufferRotation::ToBuffer(const wxPoint& client) const
{
    wxPoint at = client;
    if (client.x >= m_horizontal.x && client.x < m_horizontal.GetRight() + 1) {
        at.x = m_horizontal.x + Wrap(client.x - m_horizontal.x + m_shift.x, m_horizontal.width);
    }
    if (client.y >= m_vertical.y && client.y < m_vertical.GetBottom() + 1) {
        at.y = m_vertical.y + Wrap(client.y - m_vertical.y + m_shift.y, m_vertical.height);
    }
    return at;
}

std::vector<KelBufferRotation::Piece> KelBufferRotation::Pieces(const wxRect& client) const
{
    std::vector<Piece> pieces;
    if (client.IsEmpty()) {
        return pieces;
    }
    const int right = m_horizontal.GetRight() + 1;
    const int bottom = m_vertical.GetBottom() + 1;
    // An axis that has not turned maps as it stands; inside a turned band the buffer wraps where the
    // shifted column (row) reaches the band's end.
    const std::vector<int> xs =
        m_shift.x == 0 ? Cuts(client.x, client.GetRight() + 1, {})
                       : Cuts(client.x, client.GetRight() + 1, {m_horizontal.x, right, right - m_shift.x});
    const std::vector<int> ys =
        m_shift.y == 0 ? Cuts(client.y, client.GetBottom() + 1, {})
                       : Cuts(client.y, client.GetBottom() + 1, {m_vertical.y, bottom, bottom - m_shift.y});
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const wxRect part(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]);
            pieces.push_back({part, ToBuffer(part.GetTopLeft())});
        }
    }
    return pieces;
}
