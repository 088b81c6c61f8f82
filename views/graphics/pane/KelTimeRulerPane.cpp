/*
 * Turns times into label positions, marker rectangles and seek targets for the ruler strip, using
 * the time scale of its base row. Label queries take a pane x range and return fresh lists, so
 * drawing holds no label state here. Play marker and mark selection are the state kept here;
 * changing either asks the host to repaint just the affected rectangles. The marks themselves live
 * in the data root, and both root and host may be null.
 */
#include "views/graphics/pane/KelTimeRulerPane.h"

#include "core/KelDataRoot.h"
#include "views/graphics/pane/KelGraphicsPaneHost.h"

#include <algorithm>
#include <climits>
#include <cstdio>

KelRowRect KelTimeRulerPane::CalcLayout()
{
    SetHeight(kHeight);
    return {0, 0, INT_MAX, kHeight};
}

KelRowRect KelTimeRulerPane::GetMarkRect(std::int64_t time) const
{
    const int x = TimeToPixel(time);
    // Right and bottom are exclusive, as GetMarkAt tests them: a time at x = 100 covers 97 to 103.
    return {x - 3, kHeight - 13, x + 4, kHeight - 1};
}

std::vector<KelTimeRulerPane::Label> KelTimeRulerPane::GetSecondLabels(int left, int right) const
{
    std::vector<Label> labels;
    // At least 1, because the loop start divides by it.
    const std::int64_t s = std::max(1, GetTickSpacing());
    const int g = GetLabelStep();
    const std::int64_t major = 10 * s;
    const std::int64_t end = static_cast<std::int64_t>(PixelToTime(right)) + major;
    // Starts on a multiple of the spacing one label interval before the left edge and runs one
    // past the right, so a label centred just outside still shows its visible half. With spacing
    // 100 and a left time of 2550 it starts at 1500 and the first label is 2000.
    for (std::int64_t t = s * ((static_cast<std::int64_t>(PixelToTime(left)) - major) / s); t < end; t += s) {
        if (t < 0 || t % major != 0)
            continue;
        char text[32];
        // One decimal, cut off rather than rounded: 1500 gives "1.5".
        if (g == 1)
            std::snprintf(text, sizeof text, "%d.%d", static_cast<int>(t / 1000),
                          static_cast<int>(t % 1000 / 100));
        else
            std::snprintf(text, sizeof text, "%d", static_cast<int>(t / 1000));
        labels.push_back({TimeToPixel(t), text});
    }
    return labels;
}

std::int64_t KelTimeRulerPane::TimeToBeatInt(std::int64_t time) const
{
    return GetTempoMap() ? TickToMsInt(std::max<std::int64_t>(0, time)) : 0;
}

std::int64_t KelTimeRulerPane::BeatToTime(std::int64_t beat) const
{
    return GetTempoMap() ? MsToTick(static_cast<double>(beat)) : 0;
}

std::vector<KelTimeRulerPane::MeasureLabel>
KelTimeRulerPane::GetMeasureLabels(int left, int right,
                                   const std::function<int(const std::string&)>& numberWidth) const
{
    std::vector<MeasureLabel> labels;
    const KelTempoMapBase* map = GetTempoMap();
    if (!map || GetTimeMode() != kTickMode)
        return labels;
    const std::int64_t h = std::max(1, GetTickSpacing());
    const std::int64_t i = TimeToBeatInt(PixelToTime(left));
    // Steps back a beat, then to a multiple of the spacing, then to the start of the previous
    // measure, so labels reaching in from the left are not lost. In 4/4 with spacing 2, beat 7
    // gives 6, which lies in measure 1, so the walk starts at beat 0.
    const std::int64_t j = i >= 2 ? i - 1 : 0;
    std::int64_t k = h * (j / h);
    if (const std::int32_t measure = GetMeasureAt(k); measure != 0)
        k = GetMeasureStart(measure - 1);
    const std::int64_t e =
        GetMeasureStart(GetMeasureAt(TimeToBeatInt(PixelToTime(right))) + static_cast<std::int32_t>(2 * h));
    const auto same = [](const KelMeterPoint& a, const KelMeterPoint& b) {
        return a.numerator == b.numerator && a.denominatorExponent == b.denominatorExponent;
    };
    // Seeding with the signature at the first beat means only a later change, or beat 0, yields a
    // fraction; the one already running is not repeated at the left edge.
    KelMeterPoint signature = map->GetTimeSignatureAt(BeatToTime(k));
    for (std::int64_t p = k; p <= e; ++p) {
        MeasureLabel label;
        label.x = TimeToPixel(BeatToTime(p));
        int width = 0;
        if (IsMeasureStart(p)) {
            const std::int32_t n = GetMeasureAt(p);
            // Spacing 1 numbers each measure; spacing 2 numbers n = 0, 4, 8, shown as 1, 5, 9.
            if (h == 1 || n % (2 * h) == 0) {
                label.number = std::to_string(n + 1);
                width = numberWidth ? numberWidth(label.number) : 0;
            }
        }
        if (p == 0 || !same(map->GetTimeSignatureAt(BeatToTime(p)), signature)) {
            // The signature in force within this beat.
            signature = map->GetTimeSignatureAt(BeatToTime(p + 1) - 1);
            label.fraction = true;
            label.fractionX = label.x - width;
            label.numerator = std::to_string(signature.numerator);
            // The denominator is stored as a power of two: exponent 3 gives "8". The clamp keeps
            // the shift within a positive int.
            label.denominator = std::to_string(1 << std::clamp(signature.denominatorExponent, 0, 30));
        }
        if (!label.number.empty() || label.fraction)
            labels.push_back(std::move(label));
    }
    return labels;
}

std::int64_t KelTimeRulerPane::GetSeekTimeAt(int x) const
{
    const std::int64_t t = PixelToTime(x);
    if (t <= 0)
        return 0;
    // 2575 becomes 2500.
    if (GetTimeMode() == kMsMode)
        return t / 100 * 100;
    // Back to the start of its beat.
    return std::max<std::int64_t>(0, BeatToTime(TimeToBeatInt(t)));
}

void KelTimeRulerPane::SetPlayMarkerTime(std::int64_t time)
{
    // Repaints the old place before the time changes and the new one after, so no stale marker is
    // left behind.
    InvalidateMark(m_playMarker);
    m_playMarker = time;
    InvalidateMark(m_playMarker);
}

void KelTimeRulerPane::SeekToPixel(int x)
{
    if (!m_host || m_host->GetPlayState() == 1)
        return;
    m_host->SeekPlayer(GetSeekTimeAt(x));
    // The marker follows the position the host reports after the seek, not the time asked for.
    const std::int64_t position = m_host->GetPlayPosition();
    m_host->ShowPlayTime(position);
    SetPlayMarkerTime(position);
}

const std::vector<std::uint32_t>* KelTimeRulerPane::Marks() const
{
    return m_root ? &m_root->GetTimeMarks() : nullptr;
}

const std::vector<std::uint32_t>& KelTimeRulerPane::GetMarks() const
{
    // A reference is returned, so the empty list has to outlive the call.
    static const std::vector<std::uint32_t> none;
    return m_root ? m_root->GetTimeMarks() : none;
}

std::int64_t KelTimeRulerPane::GetMarkAt(int x, int y) const
{
    const std::vector<std::uint32_t>* marks = Marks();
    if (!marks)
        return -1;
    std::int64_t found = -1;
    for (std::uint32_t time : *marks) {
        const KelRowRect r = GetMarkRect(time);
        // No early exit: where marks overlap, the later one in the list wins.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            found = time;
    }
    return found;
}

bool KelTimeRulerPane::IsMarkSelected(std::uint32_t time) const
{
    return std::find(m_selected.begin(), m_selected.end(), time) != m_selected.end();
}

bool KelTimeRulerPane::SelectMarkAt(int flags, int x, int y)
{
    const std::int64_t hit = GetMarkAt(x, y);
    if (hit < 0)
        return false;
    const auto time = static_cast<std::uint32_t>(hit);
    // Must be worked out before the selection is cleared, or the mark would never count as
    // selected. At most one mark is selected afterwards; a miss has already returned with the
    // selection untouched.
    const bool toggleOff = (flags & 8) != 0 && IsMarkSelected(time);
    ClearMarkSelection();
    if (!toggleOff)
        m_selected.push_back(time);
    InvalidateMark(time);
    return true;
}

void KelTimeRulerPane::ClearMarkSelection()
{
    const std::vector<std::uint32_t> was = std::move(m_selected);
    // A moved-from vector has unspecified contents, so it is emptied explicitly before the
    // repaints are requested.
    m_selected.clear();
    for (std::uint32_t time : was)
        InvalidateMark(time);
}

bool KelTimeRulerPane::OnKeyDown(int key)
{
    if (key != 46 || !m_root)
        return false;
    // The selection is dropped even for marks the root no longer holds; only a real removal
    // repaints and makes the key count as used.
    const std::vector<std::uint32_t> doomed = std::move(m_selected);
    m_selected.clear();
    bool removed = false;
    for (std::uint32_t time : doomed) {
        if (m_root->RemoveUIntValue(time)) {
            removed = true;
            InvalidateMark(time);
        }
    }
    return removed;
}

void KelTimeRulerPane::RemoveMark(std::uint32_t time)
{
    if (m_root && m_root->RemoveUIntValue(time))
        InvalidateMark(time);
}

void KelTimeRulerPane::InvalidateMark(std::int64_t time)
{
    if (m_host)
        m_host->RefreshRulerRect(GetMarkRect(time));
}
