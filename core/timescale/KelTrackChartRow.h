#pragma once
// The base of every horizontal row of the chart views and of the graphics track panes: a time scale with
// a height and a position, converting between the view's device coordinates and the row's own.

#include "core/timescale/KelTimeScale.h"

#include <utility>

struct KelRowPoint {
    int x = 0;
    int y = 0;
    bool operator==(const KelRowPoint&) const = default;
};

struct KelRowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const KelRowRect&) const = default;
};

class KelTrackChartRow : public KelTimeScale {
public:
    KelTrackChartRow() = default;
    ~KelTrackChartRow() override = default;

    virtual KelRowPoint DeviceToLogical(KelRowPoint point) const;
    virtual KelRowRect DeviceToLogicalRect(KelRowRect rect) const;
    virtual KelRowPoint LogicalToDevice(KelRowPoint point) const;
    virtual KelRowRect LogicalToDeviceRect(KelRowRect rect) const;
    // Returns the height stored.
    virtual int SetHeight(int height);
    virtual int GetHeight() const { return m_height; }

    std::pair<int, int> SetPosition(int left, int top);
    void SetLeft(int left) { m_left = left; }
    void SetTop(int top) { m_top = top; }
    int GetLeft() const { return m_left; }
    int GetTop() const { return m_top; }
    void SetOrigin(int x, int y);
    KelRowPoint GetOrigin() const { return {m_originX, m_originY}; }
    // The row reaches to the right without end.
    KelRowRect GetRowRect() const;

    // Keeps the value and the value plus or minus size inside the 16-bit range that drawing takes.
    static int ClampCoordinate(int value, int size);
    static KelRowRect ClampRect(int left, int top, int right, int bottom, int size);

private:
    int m_height = 0;
    int m_originX = 0;
    int m_originY = 0;
    // The left edge is for the owning view's layout; the conversions leave it out.
    int m_left = 0;
    int m_top = 0;
};
