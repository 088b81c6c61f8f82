/*
 * Converts points and rectangles between a view's device coordinates and a row's own by
 * subtracting or adding the row's top and scroll origin; the two directions undo each other. The
 * setters store plain values that the next conversion reads. ClampRect passes each edge through
 * ClampCoordinate on its own.
 */
#include "core/timescale/KelTrackChartRow.h"

KelRowPoint KelTrackChartRow::DeviceToLogical(KelRowPoint point) const
{
    // With top 40 and origin (10, 5), device (100, 60) becomes (90, 15).
    return {point.x - m_originX, point.y - m_top - m_originY};
}

KelRowRect KelTrackChartRow::DeviceToLogicalRect(KelRowRect rect) const
{
    return {rect.left - m_originX, rect.top - m_top - m_originY, rect.right - m_originX,
            rect.bottom - m_top - m_originY};
}

KelRowPoint KelTrackChartRow::LogicalToDevice(KelRowPoint point) const
{
    return {point.x + m_originX, point.y + m_top + m_originY};
}

KelRowRect KelTrackChartRow::LogicalToDeviceRect(KelRowRect rect) const
{
    return {rect.left + m_originX, rect.top + m_top + m_originY, rect.right + m_originX,
            rect.bottom + m_top + m_originY};
}

int KelTrackChartRow::SetHeight(int height)
{
    m_height = height;
    return m_height;
}

std::pair<int, int> KelTrackChartRow::SetPosition(int left, int top)
{
    m_left = left;
    m_top = top;
    return {m_left, m_top};
}

void KelTrackChartRow::SetOrigin(int x, int y)
{
    m_originX = x;
    m_originY = y;
}

KelRowRect KelTrackChartRow::GetRowRect() const
{
    // The right edge is the largest int, so adding a positive origin to it would overflow.
    return {m_left, m_top, 0x7FFFFFFF, m_top + m_height};
}

int KelTrackChartRow::ClampCoordinate(int value, int size)
{
    const int lo = size - 32768;
    // For size 100 the range is -32668 to 32667, so 40000 becomes 32667 and adding 100 gives
    // exactly 32767.
    const int hi = 32767 - size;
    // A size past half the range leaves no room; the lower bound wins, as the first comparison did.
    if (value < lo) {
        return lo;
    }
    return value > hi ? hi : value;
}

KelRowRect KelTrackChartRow::ClampRect(int left, int top, int right, int bottom, int size)
{
    return {ClampCoordinate(left, size), ClampCoordinate(top, size), ClampCoordinate(right, size),
            ClampCoordinate(bottom, size)};
}
