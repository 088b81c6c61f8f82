#pragma once
// What the sound model's chart rows and tracks need of the track chart to draw: a device to draw on, the
// chart view they draw in and its information pane. The sound views implement the device's primitives
// over wx; the model decides what is drawn where (the rulers, range bars, spans and cells below are drawn
// through the primitives by the model's own code), so the decisions are tested without a display.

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

// A colour by its parts, or one of the desktop's colours (the device looks those up).
struct KelChartColor {
    enum System : std::int8_t { kNone = -1, kButtonFace, kButtonHighlight, kButtonShadow, kButtonText };
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    System system = kNone;

    static constexpr KelChartColor Rgb(int red, int green, int blue)
    {
        return {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue),
                kNone};
    }
    static constexpr KelChartColor Sys(System which) { return {0, 0, 0, which}; }
    // From a colour reference as the rows keep them (0x00BBGGRR).
    static constexpr KelChartColor FromRef(std::uint32_t ref)
    {
        return Rgb(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                   static_cast<int>((ref >> 16) & 0xFF));
    }
    bool operator==(const KelChartColor&) const = default;
};

// Text placement of KelChartDc::Text: one line, left or centred across, centred down; never a mnemonic.
enum KelChartTextFlags : int { kKelTextLeft = 0, kKelTextCentre = 1 };

class KelChartDc {
public:
    virtual ~KelChartDc() = default;

    virtual KelChartPoint GetViewportOrigin() const = 0;
    virtual void SetViewportOrigin(KelChartPoint origin) = 0;
    // The part of the device that drawing reaches, in the coordinates of the viewport origin: the rows
    // leave out what lies beyond it. False when drawing reaches everywhere.
    virtual bool GetClipBox(KelChartRect& /*box*/) const { return false; }

    // Primitives, in the coordinates of the viewport origin. A line leaves out its end point.
    virtual void Line(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, KelChartColor /*color*/) {}
    virtual void FillRect(const KelChartRect& /*rect*/, KelChartColor /*color*/) {}
    // Top colour to bottom colour, down the rectangle.
    virtual void Gradient(const KelChartRect& /*rect*/, KelChartColor /*top*/, KelChartColor /*bottom*/) {}
    virtual void Frame(const KelChartRect& /*rect*/, KelChartColor /*color*/) {}
    // Top and left edges in one colour, bottom and right in the other.
    virtual void Frame3d(const KelChartRect& /*rect*/, KelChartColor /*topLeft*/, KelChartColor /*bottomRight*/)
    {
    }
    // On a transparent background.
    virtual void Text(const KelChartRect& /*rect*/, const std::string& /*text*/, KelChartColor /*color*/,
                      int /*flags*/)
    {
    }

    // The row drawings between two times (the row's time scale converts them); by default drawn with the
    // primitives above (KelChartPainting.cpp).
    virtual void DrawGridLines(const KelTrackChartRow& row, std::int64_t from, std::int64_t to);
    virtual void DrawTimeRuler(const KelTrackChartRow& row, std::int64_t from, std::int64_t to);
    virtual void DrawRangeBar(const KelTrackChartRow& row, std::int64_t from, std::int64_t to, std::int64_t end);
    // A span item at the row's left and top.
    virtual void DrawSpan(const KelColorSpanItem& item, int left, int top);
    // A black 1-px frame.
    virtual void DrawFrame(const KelChartRect& rect) { Frame(rect, KelChartColor::Rgb(0, 0, 0)); }
};

class KelChartViewport {
public:
    virtual ~KelChartViewport() = default;

    // Milliseconds per pixel in millisecond mode.
    virtual int GetZoom() const = 0;
    // A view x (the left margin included) to a time.
    virtual std::int32_t PixelToTime(int x) const = 0;
    virtual int GetScrollX() const = 0;
    virtual int GetClientWidth() const = 0;
    virtual int GetScrollY() const = 0;
    virtual int GetClientHeight() const = 0;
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

// The drawings of the chart lanes over the primitives (the colours and steps the chart keeps).
namespace KelChartPaint {
inline constexpr KelChartColor kGrid = KelChartColor::Rgb(160, 160, 160);
inline constexpr KelChartColor kBlack = KelChartColor::Rgb(0, 0, 0);
// The top and bottom border lines left of time 0 (from the drawing origin to the row's x of time 0).
void LeadBorder(KelChartDc& dc, const KelTrackChartRow& row);
// The beat ruler in tick mode, the millisecond ruler in millisecond mode, nothing in another mode.
void TimeRuler(KelChartDc& dc, const KelTrackChartRow& row, std::int64_t from, std::int64_t to);
// The grey-to-black bar up to the smaller of `to` and `end`.
void RangeBar(KelChartDc& dc, const KelTrackChartRow& row, std::int64_t from, std::int64_t to, std::int64_t end);
// A span item as a white-to-black bar; narrower than 2 px it is two lines instead of a frame.
void Span(KelChartDc& dc, const KelColorSpanItem& item, int left, int top);
// A header cell: filled, framed in 3-D, the text inside; selected cells in the chart's red tones.
void HeaderCell(KelChartDc& dc, const KelChartRect& rect, const std::string& text, bool selected);
} // namespace KelChartPaint
