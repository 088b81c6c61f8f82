/*
 * Maps pixels to time and back in two modes and snaps times to a grid. In kMsMode both are plain
 * arithmetic on m_zoom and m_gridStep; in kTickMode positions go through the tempo map, and the
 * grid is derived from the tempo and meter in force at the given time. The setters keep zoom and
 * grid step at 1 or more, which the divisions rely on. The tempo map must be set before kTickMode
 * conversions or measure queries are used.
 */
#include "core/timescale/KelTimeScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kMaxZoomTick = 150;
constexpr int kMaxZoomMs = 70;

// Truncates toward zero; values outside the target range (or NaN) saturate instead of being undefined.
template <typename T> T TruncateSaturated(double v)
{
    if (std::isnan(v)) {
        return 0;
    }
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (v <= lo) {
        return std::numeric_limits<T>::min();
    }
    // For 64-bit targets hi rounds up to 2^63, which the type cannot hold, so equality has to
    // saturate too.
    if (v >= hi) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(v);
}

struct ZoomPair {
    int from;
    int to;
};

// Zoom levels that keep the view about as wide when the time mode changes.
constexpr ZoomPair kTickToMs[] = {{15, 10}, {30, 20},  {45, 25},  {60, 30},  {75, 35},
                                  {90, 40}, {105, 45}, {120, 50}, {135, 60}, {150, 70}};
// Not an exact inverse of kTickToMs, since this side has more levels: each tick level there
// survives a round trip, but 55 here becomes 135 and comes back as 60.
constexpr ZoomPair kMsToTick[] = {{5, 1},   {10, 15},  {15, 15},  {20, 30},  {25, 45},  {30, 60},  {35, 75},
                                  {40, 90}, {45, 105}, {50, 120}, {55, 135}, {60, 135}, {65, 150}, {70, 150}};

template <std::size_t N> int LookUpZoom(const ZoomPair (&table)[N], int zoom)
{
    for (const ZoomPair& pair : table) {
        if (pair.from == zoom) {
            return pair.to;
        }
    }
    // A zoom between the listed levels passes through unchanged.
    return zoom;
}

} // namespace

int KelTimeScale::SetZoom(int zoom)
{
    const int old = m_zoom;
    // The upper limit depends on the current mode, so when both change, set the mode first.
    m_zoom = std::clamp(zoom, 1, GetMaxZoom());
    return old;
}

void KelTimeScale::SetTimeMode(int mode)
{
    // Leaves m_zoom alone: a zoom of 150 from kTickMode stays above the kMsMode limit of 70 until
    // SetZoom is called.
    m_timeMode = mode;
}

int KelTimeScale::SetSnap(int value)
{
    const int old = m_snap;
    m_snap = value;
    return old;
}

int KelTimeScale::SetGridStep(int step)
{
    const int old = m_gridStep;
    m_gridStep = std::max(step, 1);
    return old;
}

bool KelTimeScale::IsMeasureStart(std::int64_t position) const
{
    return m_tempoMap->IsMeasureStart(position);
}

int KelTimeScale::GetMaxZoom() const
{
    return m_timeMode == kTickMode ? kMaxZoomTick : kMaxZoomMs;
}

int KelTimeScale::GetZoomStep() const
{
    return m_timeMode == kTickMode ? 15 : 5;
}

void KelTimeScale::CopyFrom(const KelTimeScale& other)
{
    m_zoom = other.m_zoom;
    m_timeMode = other.m_timeMode;
    m_snap = other.m_snap;
    m_gridStep = other.m_gridStep;
    // The map is not cloned; both scales then query the same object.
    m_tempoMap = other.m_tempoMap;
}

std::int32_t KelTimeScale::PixelToTime(int x) const
{
    if (m_timeMode == kMsMode) {
        return x >= 0 ? TruncateSaturated<std::int32_t>(static_cast<double>(x) * m_zoom) : 0;
    }
    if (m_timeMode == kTickMode) {
        // Zoom is thousandths of the map's real-time unit per pixel: 200 pixels at zoom 15 make
        // 3.0. TimeToPixel applies the reverse factor.
        const double seconds = static_cast<double>(std::max(x, 0)) * m_zoom * 0.001;
        // The 64-bit position is handed on as 32 bits, as the callers store it.
        return static_cast<std::int32_t>(m_tempoMap->MsToTick(seconds));
    }
    return 0;
}

int KelTimeScale::TimeToPixel(std::int64_t t) const
{
    if (m_timeMode == kMsMode) {
        // Negative times give negative pixels here, while PixelToTime turns negative pixels into
        // 0.
        const std::int64_t px = t / m_zoom;
        return static_cast<int>(
            std::clamp<std::int64_t>(px, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    if (m_timeMode == kTickMode) {
        const double real = m_tempoMap->TickToMs(std::max<std::int64_t>(t, 0));
        return TruncateSaturated<int>(real / m_zoom * 1000.0);
    }
    return 0;
}

// Describes the grid around t: origin is the start of the tempo record, unit the spacing in
// thousandths of a position, index the fractional number of units from origin to t. Returns false
// when there is no grid, and callers then leave the time unchanged.
bool KelTimeScale::MakeTickGrid(std::int64_t t, TickGrid& grid) const
{
    if (m_snap == 0) {
        return false;
    }
    t = std::max<std::int64_t>(t, 0);
    const KelTempoPoint tempo = m_tempoMap->GetTempoAt(t);
    const KelMeterPoint meter = m_tempoMap->GetTimeSignatureAt(t);
    const double n = meter.numerator;
    const double d = std::ldexp(1.0, std::clamp(meter.denominatorExponent, 0, 30));
    // A snap of 4 gives one quarter note, 16 a quarter of that: a tempo value of 500000 with snap
    // 16 gives 125000, or 125 positions.
    double g = tempo.value / (m_snap * 0.25);
    // Both branches amount to g * n / d, so 3/4 shrinks 125000 to 93750 and 4/4 leaves it alone.
    if (n > d) {
        g = g + g / d * (n - d);
    } else if (n < d) {
        g = g - g / d * (d - n);
    }
    // A zero or negative tempo or numerator from a damaged map has no grid; the time stays as it is.
    if (!(g > 0.0) || !std::isfinite(g)) {
        return false;
    }
    grid.origin = tempo.position;
    grid.unit = g;
    grid.index = static_cast<double>(static_cast<std::uint32_t>(t - tempo.position)) * 1000.0 / g;
    return true;
}

std::int64_t KelTimeScale::TickGridPoint(const TickGrid& grid, double k)
{
    // Truncation can put a point slightly below its exact place: unit 333333 with k = 1 gives
    // origin + 333. NextGridPoint and PrevGridPoint allow for this.
    return grid.origin + TruncateSaturated<std::int64_t>(grid.unit * k / 1000.0);
}

std::int64_t KelTimeScale::SnapToGrid(std::int64_t t) const
{
    if (m_timeMode == kMsMode) {
        // Halves round up: with a step of 50, 75 becomes 100.
        const double k = std::floor(static_cast<double>(t) / m_gridStep + 0.5);
        return TruncateSaturated<std::int64_t>(k * m_gridStep);
    }
    TickGrid grid;
    if (m_timeMode == kTickMode && MakeTickGrid(t, grid)) {
        // With origin 1000 and unit 125000, t = 1300 has index 2.4 and snaps to point 2, at 1250.
        return TickGridPoint(grid, std::floor(grid.index + 0.5));
    }
    return t;
}

std::int64_t KelTimeScale::NextGridPoint(std::int64_t t) const
{
    if (m_timeMode == kMsMode) {
        return static_cast<std::int64_t>(m_gridStep) * (t / m_gridStep + 1);
    }
    TickGrid grid;
    if (m_timeMode == kTickMode && MakeTickGrid(t, grid)) {
        const std::int64_t point = TickGridPoint(grid, std::floor(grid.index + 1.0));
        // A truncated point has an index just under its number, so the first candidate may be t
        // itself. With origin 0 and unit 333333, t = 333 has index 0.999 and yields 333 again;
        // going one further gives 666, so the caller does not get stuck.
        if (point == std::max<std::int64_t>(t, 0)) {
            return TickGridPoint(grid, std::floor(grid.index + 2.0));
        }
        return point;
    }
    return t;
}

std::int64_t KelTimeScale::PrevGridPoint(std::int64_t t) const
{
    const bool onGrid = SnapToGrid(t) == t;
    if (m_timeMode == kMsMode) {
        if (onGrid) {
            const std::int64_t q = t / m_gridStep - 1;
            return q < 0 ? 0 : q * m_gridStep;
        }
        const double k = std::floor(static_cast<double>(t) / m_gridStep);
        return TruncateSaturated<std::int64_t>(k * m_gridStep);
    }
    TickGrid grid;
    if (m_timeMode == kTickMode && MakeTickGrid(t, grid)) {
        // On a grid point, stepping back half a unit before the floor picks the previous point
        // even if truncation left the index at 1.998 instead of 2: 1.498 gives 1. The lower bound
        // of 0 keeps the result from falling before the tempo record's start.
        const double k = onGrid ? std::floor(std::max(grid.index - 0.5, 0.0)) : std::floor(grid.index);
        return TickGridPoint(grid, k);
    }
    return t;
}

int KelTimeScale::SnapPixel(int x) const
{
    // With snapping off, the pixel is returned directly, as a trip through time and back could
    // shift it by truncation.
    if (m_timeMode == kTickMode && m_snap == 0) {
        return x;
    }
    const std::int64_t t = std::max<std::int32_t>(PixelToTime(x), 0);
    return TimeToPixel(SnapToGrid(t));
}

// Uses the same zoom limits as the kMsMode branch of GetTickSpacing and returns the power of ten
// of that spacing: zoom 10 gives 2 here and 100 there.
int KelTimeScale::GetLabelStep() const
{
    if (m_zoom < 3) {
        return 1;
    }
    if (m_zoom < 20) {
        return 2;
    }
    return m_zoom < 200 ? 3 : 4;
}

int KelTimeScale::GetTickSpacing() const
{
    if (m_timeMode == kMsMode) {
        if (m_zoom < 3) {
            return 10;
        }
        if (m_zoom < 20) {
            return 100;
        }
        return m_zoom < 200 ? 1000 : 10000;
    }
    if (m_timeMode == kTickMode) {
        if (m_zoom < 50) {
            return 1;
        }
        if (m_zoom < 100) {
            return 2;
        }
        if (m_zoom < 200) {
            return 4;
        }
        return m_zoom < 400 ? 8 : 16;
    }
    return 1;
}

int KelTimeScale::ConvertZoom(int zoom, int oldMode, int newMode)
{
    if (oldMode == newMode) {
        return zoom;
    }
    return newMode != kTickMode ? LookUpZoom(kTickToMs, zoom) : LookUpZoom(kMsToTick, zoom);
}

std::int64_t KelTimeScale::MsToTick(double time) const
{
    return m_tempoMap->MsToTick(time);
}

double KelTimeScale::TickToMs(std::int64_t tick) const
{
    return m_tempoMap->TickToMs(tick);
}

std::int64_t KelTimeScale::TickToMsRounded(std::int64_t tick) const
{
    // Adding 0.5 before truncating rounds to nearest, so 2.6 gives 3 where TickToMsInt gives 2;
    // negative results become 0 in both.
    return std::max<std::int64_t>(TruncateSaturated<std::int64_t>(m_tempoMap->TickToMs(tick) + 0.5), 0);
}

std::int64_t KelTimeScale::TickToMsInt(std::int64_t tick) const
{
    return std::max<std::int64_t>(TruncateSaturated<std::int64_t>(m_tempoMap->TickToMs(tick)), 0);
}

std::int32_t KelTimeScale::GetMeasureAt(std::int64_t position) const
{
    return m_tempoMap->GetMeasureAt(position);
}

std::int32_t KelTimeScale::GetMeasureAtTick(std::int64_t tick) const
{
    return m_tempoMap->GetMeasureAt(TruncateSaturated<std::int64_t>(m_tempoMap->TickToMs(tick)));
}

std::int64_t KelTimeScale::GetMeasureStart(std::int32_t measure) const
{
    return m_tempoMap->GetMeasureStart(measure);
}

std::int64_t KelTimeScale::GetOffsetInMeasure(std::int64_t position) const
{
    return m_tempoMap->GetOffsetInMeasure(position);
}

std::int64_t KelTimeScale::OffsetInMeasureAtTick(std::int64_t tick) const
{
    const std::int64_t real = TruncateSaturated<std::int64_t>(m_tempoMap->TickToMs(tick));
    return m_tempoMap->GetOffsetInMeasure(std::max<std::int64_t>(real, 0));
}
