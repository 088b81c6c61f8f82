/*
 * Replaces the drawing side of the chart with objects that write down each call, so tests can
 * compare numbers instead of pixels. A test sets the fields of the fake view, passes it with a
 * recording device or pane to a row or track, and then reads the public lists. Nothing here clears
 * those lists, so a test that draws twice must empty them itself. The body builder supplies the
 * bytes that such tracks parse.
 */
#pragma once
// A recording device, view and information pane for the chart rows and tracks, and a builder of track
// chunk bodies.

#include "sound/KelChartDrawing.h"
#include "sound/KelSpanItems.h"

#include <cstdint>
#include <string>
#include <vector>

class KelRecordingDc : public KelChartDc {
public:
    // Keeps the origin in force at the time of the call, because left and top are relative to it.
    struct Span {
        std::int32_t start;
        std::int64_t end;
        int left;
        int top;
        KelChartPoint origin;
    };

    KelChartPoint GetViewportOrigin() const override { return m_origin; }
    void SetViewportOrigin(KelChartPoint origin) override
    {
        // Stores the origin for later reads and also logs it, so setting one back appears as an
        // entry of its own.
        m_origin = origin;
        origins.push_back(origin);
    }
    void DrawGridLines(const KelTrackChartRow&, std::int64_t, std::int64_t) override { ++gridLines; }
    void DrawTimeRuler(const KelTrackChartRow&, std::int64_t from, std::int64_t to) override
    {
        rulers.push_back({from, to});
    }
    // Just the end is kept; the other two times are dropped.
    void DrawRangeBar(const KelTrackChartRow&, std::int64_t, std::int64_t, std::int64_t end) override
    {
        rangeEnds.push_back(end);
    }
    void DrawSpan(const KelColorSpanItem& item, int left, int top) override
    {
        spans.push_back({item.GetStart(), item.GetEnd(), left, top, m_origin});
    }
    void DrawFrame(const KelChartRect& rect) override { frames.push_back(rect); }
    void Line(int x1, int y1, int x2, int y2, KelChartColor color) override
    {
        lines.push_back({{x1, y1, x2, y2}, color});
    }
    // The lower colour is not recorded, so a test cannot see it.
    void Gradient(const KelChartRect& rect, KelChartColor top, KelChartColor) override
    {
        gradients.push_back({rect, top});
    }
    void Frame(const KelChartRect& rect, KelChartColor color) override { outlines.push_back({rect, color}); }
    void Text(const KelChartRect& rect, const std::string& text, KelChartColor, int) override
    {
        texts.push_back({rect, text});
    }

    std::vector<KelChartPoint> origins;
    int gridLines = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> rulers;
    std::vector<std::int64_t> rangeEnds;
    std::vector<Span> spans;
    std::vector<KelChartRect> frames;
    // The primitives: a rectangle (a line's two ends) with its colour, and the texts.
    struct Painted {
        KelChartRect rect;
        KelChartColor color;
    };
    std::vector<Painted> lines;
    std::vector<Painted> gradients;
    std::vector<Painted> outlines;
    std::vector<std::pair<KelChartRect, std::string>> texts;

private:
    KelChartPoint m_origin{0, 0};
};

class KelFakeChartView : public KelChartViewport {
public:
    int GetZoom() const override { return zoom; }
    // One pixel is worth zoom ms, so pixel 50 at zoom 10 is 500; positions left of zero count as
    // time 0.
    std::int32_t PixelToTime(int x) const override { return x < 0 ? 0 : x * zoom; }
    int GetScrollX() const override { return scrollX; }
    int GetClientWidth() const override { return width; }
    int GetScrollY() const override { return scrollY; }
    int GetClientHeight() const override { return height; }
    int GetTrackTop(const KelTrack&) const override { return trackTop; }

    // With these defaults the view shows 100 pixels of 10 ms, from 0 to 1000.
    int zoom = 10;
    int scrollX = 0;
    int width = 100;
    int scrollY = 0;
    int height = 100;
    int trackTop = 40;
};

class KelRecordingPane : public KelChartInfoPane {
public:
    struct Cell {
        KelChartPoint origin;
        KelChartRect rect;
        std::string text;
        bool selected;
    };
    int GetWidth() const override { return 120; }
    void DrawHeaderCell(KelChartDc& dc, const KelChartRect& rect, const std::string& text,
                        bool selected) override
    {
        // The origin is read from the device at the time of the call, since the rectangle alone
        // does not tell where a cell lands.
        cells.push_back({dc.GetViewportOrigin(), rect, text, selected});
    }
    std::vector<Cell> cells;
};

// A chunk body: header bytes, then sub-chunks.
class KelBodyBuilder {
public:
    explicit KelBodyBuilder(std::vector<std::uint8_t> header) : bytes(std::move(header)) {}

    // The array type accepts a literal of exactly four characters plus its terminator, and another
    // length does not compile.
    KelBodyBuilder& Sub(const char (&id)[5], const std::vector<std::uint8_t>& body)
    {
        return SubWithLength(id, static_cast<std::uint32_t>(body.size()), body);
    }
    // The length is written as given and not compared with the body, which lets a test claim 9
    // bytes and supply 3.
    KelBodyBuilder& SubWithLength(const char (&id)[5], std::uint32_t length,
                                  const std::vector<std::uint8_t>& body)
    {
        // Four characters are copied and the terminator is left out.
        bytes.insert(bytes.end(), id, id + 4);
        // Highest byte first: a length of 9 becomes 0, 0, 0, 9.
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<std::uint8_t>(length >> shift));
        }
        bytes.insert(bytes.end(), body.begin(), body.end());
        // Returning the builder lets calls be chained, with the finished bytes read at the end.
        return *this;
    }

    std::vector<std::uint8_t> bytes;
};
