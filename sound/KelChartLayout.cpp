/*
 * Builds a table of vertical bands once, in the constructor, and answers position queries from it;
 * a separate, stateless part computes horizontal scroll moves. The settings band is decided first
 * because the track tops are counted from below it, and the row heights are then summed downwards.
 * Lookups read the stored tops and heights without asking the tracks again, so a layout goes stale
 * when rows or the track list change and a new one must be built.
 */
#include "sound/KelChartLayout.h"

#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "core/timescale/KelTimeScale.h"

#include <algorithm>

bool KelChartLayout::IsSoundTrack(const KelTrack& track)
{
    const std::uint32_t type = track.GetTypeCode();
    return type == kKelTrackTypeScore || type == kKelTrackTypeAudio || type == kKelTrackTypeMaster ||
           type == kKelTrackTypeAac;
}

bool KelChartLayout::NeedsSettingsBand(const KelDataRoot& root)
{
    bool score = false;
    bool numbered6Or7 = false;
    for (const KelTrack* track : root.GetTracks()) {
        const std::uint32_t type = track->GetTypeCode();
        if (type == kKelTrackTypeAac) {
            return true;
        }
        if (type == kKelTrackTypeScore) {
            score = true;
            const auto number = static_cast<std::uint16_t>(track->GetTrackNumber());
            numbered6Or7 = numbered6Or7 || number == 6 || number == 7;
        }
    }
    return score && numbered6Or7;
}

KelChartLayout::KelChartLayout(const KelDataRoot* root, int headerHeight) : m_header(headerHeight)
{
    m_settingsBand = root != nullptr && NeedsSettingsBand(*root);
    m_bandsTop = headerHeight + (m_settingsBand ? kSettingsBandHeight : 0);
    int top = m_bandsTop;
    if (root != nullptr) {
        for (KelTrack* track : root->GetTracks()) {
            if (!IsSoundTrack(*track)) {
                continue;
            }
            // A negative height counts as 0, so tops never run backwards. With a header of 30 and
            // the settings band, rows of 40 and 60 get the tops 54 and 94 and a total of 154.
            const int height = std::max(0, track->GetRowsHeight());
            m_bands.push_back({track, top, height});
            top += height;
        }
    }
    m_total = top;
}

const KelChartLayout::Band* KelChartLayout::FindBand(const KelTrack* track) const
{
    for (const Band& band : m_bands) {
        if (band.track == track) {
            return &band;
        }
    }
    return nullptr;
}

int KelChartLayout::GetTrackTop(const KelTrack* track) const
{
    const Band* band = FindBand(track);
    return band != nullptr ? band->top : m_bandsTop;
}

KelTrack* KelChartLayout::TrackAtY(int y) const
{
    for (const Band& band : m_bands) {
        // The bottom is exclusive, so a shared edge belongs to the lower band and a band of height
        // 0 is never hit.
        if (y >= band.top && y < band.top + band.height) {
            return band.track;
        }
    }
    return nullptr;
}

bool KelChartLayout::IsOnSettingsBand(int y) const
{
    return m_settingsBand && y >= m_header && y < m_header + kSettingsBandHeight;
}

KelChartScroll::Result KelChartScroll::Horizontal(std::int64_t position, std::int64_t extent, std::int64_t dx,
                                                  int clientWidth, int margin, int originX,
                                                  const KelTimeScale& scale)
{
    const std::int64_t width = std::max(0, clientWidth);
    const std::int64_t limit = std::max<std::int64_t>(0, extent - width);
    // A move beyond the largest position goes to the end of the present range instead.
    if (position + dx > kMaxPosition) {
        dx = limit - position;
    }
    if (dx > 0) {
        // The time at the right edge after the move, in the scale's own pixels (the margin left out).
        const std::int64_t edge = width + dx + position - originX - margin;
        const std::int64_t time =
            scale.PixelToTime(static_cast<int>(std::clamp<std::int64_t>(edge, INT32_MIN, INT32_MAX)));
        if (time > kLastTime || time < 0) {
            // Solves the edge formula above for dx, which puts kLastTime exactly at the right
            // edge. The result can be negative, and the move is then handled as one to the left.
            dx = scale.TimeToPixel(kLastTime) + originX + margin - width - position;
        }
    }
    Result result{position + dx, extent};
    // The range grows by the whole dx: position 0, extent 1000, width 400 and dx 700 give position
    // 700 and extent 1700.
    if (dx > 0 && result.position > limit) {
        result.extent = extent + dx;
    } else if (dx < 0) {
        result.extent = std::max<std::int64_t>(result.position + extent - position, margin + kAxisWidth);
    }
    result.extent = std::min<std::int64_t>(result.extent, INT32_MAX);
    // Clamped last, against the new extent; a range narrower than the client leaves only position
    // 0.
    result.position =
        std::clamp<std::int64_t>(result.position, 0, std::max<std::int64_t>(0, result.extent - width));
    return result;
}

std::optional<std::int64_t> KelChartScroll::EnsureVisible(std::int64_t position, int clientWidth, int pixel)
{
    const std::int64_t x = pixel - position;
    if (x < 0) {
        // At position 1000 and width 400, pixel 900 gives 500, while pixel 300 would give -100 and
        // so becomes 0.
        const std::int64_t target = std::int64_t{pixel} - clientWidth;
        return target < 1 ? 0 : target;
    }
    if (x > clientWidth) {
        return pixel;
    }
    return std::nullopt;
}
