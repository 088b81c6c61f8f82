#pragma once
// What the sound model's chart rows and tracks need of the track chart to draw: a device to draw on, the
// chart view they draw in and its information pane. The sound views implement them over wx; the model
// only decides what is drawn where, so the decisions are tested without a display.

#include <cstdint>
#include <string>

class KelTrack;
class KelTrackChartRow;
class KelColorSpanItem;

struct KelChartPoint {
    int x = 0;
    int y = 0;
    bool operator==(const KelChartPoint&) const = default;
};

struct KelChartRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const KelChartRect&) const = default;
};

class KelChartDc {
public:
    virtual ~KelChartDc() = default;

    virtual KelChartPoint GetViewportOrigin() const = 0;
    virtual void SetViewportOrigin(KelChartPoint origin) = 0;
    // The row drawings between two times (the row's time scale converts them).
    virtual void DrawGridLines(const KelTrackChartRow& row, std::int64_t from, std::int64_t to) = 0;
    virtual void DrawTimeRuler(const KelTrackChartRow& row, std::int64_t from, std::int64_t to) = 0;
    virtual void DrawRangeBar(const KelTrackChartRow& row, std::int64_t from, std::int64_t to,
                              std::int64_t end) = 0;
    // A span item at the row's left and top.
    virtual void DrawSpan(const KelColorSpanItem& item, int left, int top) = 0;
    // A black 1-px frame.
    virtual void DrawFrame(const KelChartRect& rect) = 0;
};

class KelChartView {
public:
    virtual ~KelChartView() = default;

    // Milliseconds per pixel in millisecond mode.
    virtual int GetZoom() const = 0;
    // A view x (the left margin included) to a time.
    virtual std::int32_t PixelToTime(int x) const = 0;
    virtual int GetScrollX() const = 0;
    virtual int GetClientWidth() const = 0;
    // The y of a track's first row in the chart.
    virtual int GetTrackTop(const KelTrack& track) const = 0;
};

// The track chart's information pane, where the tracks draw their header cells.
class KelChartInfoPane {
public:
    virtual ~KelChartInfoPane() = default;

    virtual int GetWidth() const = 0;
    // Text flags: single line, vertically centred, no prefix processing.
    virtual void DrawHeaderCell(KelChartDc& dc, const KelChartRect& rect, const std::string& text,
                                bool selected) = 0;
};
