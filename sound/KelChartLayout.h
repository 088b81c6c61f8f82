#pragma once
// The bands of the track chart and of its information pane, top to bottom: the 24-px settings band
// when the document has an AAC track or a score track numbered 6 or 7, then every sound track (score,
// audio, master, AAC) of the track list in list order, each as high as its rows. Graphics tracks and
// tracks of other kinds take no space. Both panes and the tracks' header cells read the one table.
//
// Also the chart's scrolling arithmetic, which keeps the horizontal range growing past its end and the
// right edge at or before the last time the chart shows.

#include <cstdint>
#include <optional>
#include <vector>

class KelDataRoot;
class KelTimeScale;
class KelTrack;

class KelChartLayout {
public:
    static constexpr int kSettingsBandHeight = 24;

    struct Band {
        KelTrack* track = nullptr;
        int top = 0;
        int height = 0;
    };

    // Without a data root there are no bands.
    explicit KelChartLayout(const KelDataRoot* root, int headerHeight = 0);

    static bool IsSoundTrack(const KelTrack& track);
    // The settings band's rule, on its own.
    static bool NeedsSettingsBand(const KelDataRoot& root);

    bool HasSettingsBand() const { return m_settingsBand; }
    // The top of the first track band.
    int GetBandsTop() const { return m_bandsTop; }
    // The top of the track's band; the first band's top for no track or one that is not a sound track.
    int GetTrackTop(const KelTrack* track) const;
    // The band of the track, or none.
    const Band* FindBand(const KelTrack* track) const;
    // The sound track whose band holds y (top <= y < top + height), or null.
    KelTrack* TrackAtY(int y) const;
    bool IsOnSettingsBand(int y) const;
    // The header, the settings band and every band.
    int GetTotalHeight() const { return m_total; }
    const std::vector<Band>& GetBands() const { return m_bands; }

private:
    std::vector<Band> m_bands;
    int m_header = 0;
    int m_bandsTop = 0;
    int m_total = 0;
    bool m_settingsBand = false;
};

// Horizontal scrolling of the chart views, in 64 bits.
struct KelChartScroll {
    static constexpr std::int64_t kMaxPosition = 0x7FFFFFFE;
    // The last time the chart scrolls to.
    static constexpr std::int64_t kLastTime = 2147383647;
    static constexpr int kAxisWidth = 30001;

    struct Result {
        std::int64_t position = 0;
        std::int64_t extent = 0;
    };

    // Scrolls by dx from the position over a range of the extent in a client of the width; the scale's
    // time at the right edge never passes kLastTime, the range grows by what is scrolled past its end
    // and shrinks as the view goes left, never below margin + kAxisWidth.
    static Result Horizontal(std::int64_t position, std::int64_t extent, std::int64_t dx, int clientWidth,
                             int margin, int originX, const KelTimeScale& scale);
    // Where the position goes so that a time at view x `pixel` shows: a time left of the client area
    // becomes its right edge, one right of it its left edge; none when it shows already.
    static std::optional<std::int64_t> EnsureVisible(std::int64_t position, int clientWidth, int pixel);
};
