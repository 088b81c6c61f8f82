/*
 * Places and paints one item of a score row. Draw sorts the item first: whatever IsAudioItem
 * refuses goes to the device as a plain span, while wave notes and XV events get a gradient box,
 * an outline showing the selection and their slot number.
 */
#include "sound/KelScoreChartItem.h"

#include "sound/KelScoreEvent.h"
#include "sound/KelScoreTrackQuery.h"

#include <string>

namespace {
constexpr int kMarkedChannel = 9;
constexpr int kLabelMinWidth = 4;
} // namespace

bool KelScoreChartItem::IsAudioItem() const
{
    if (m_event == nullptr) {
        return false;
    }
    const std::int32_t type = m_event->GetType();
    return type == KelScoreEvent::kXvEvent ||
           ((type == KelScoreEvent::kNote || type == KelScoreEvent::kVelocityNote) && m_event->IsWaveNote());
}

KelChartRect KelScoreChartItem::GetRect(int x0, int y0) const
{
    return {x0 + TimeToPixel(GetStart()), y0 + 4, x0 + TimeToPixel(GetEnd()), y0 + 20};
}

void KelScoreChartItem::Draw(KelChartDc& dc, int x0, int y0, const KelScoreTrackQuery& track) const
{
    // On the marked channel wave notes fall back to plain spans, but XV events keep their coloured
    // box.
    const bool marked = m_event != nullptr && m_event->GetChannel() == kMarkedChannel &&
                        track.IsMarkedWaveChannel(kMarkedChannel);
    if (!IsAudioItem() || (marked && m_event->GetType() != KelScoreEvent::kXvEvent)) {
        dc.DrawSpan(*this, x0, y0);
        return;
    }
    if (GetTimeMode() == kTickMode && GetTempoMap() == nullptr) {
        return;
    }
    const bool xv = m_event->GetType() == KelScoreEvent::kXvEvent;
    const KelChartColor color = KelChartColor::FromRef(xv ? kXvColor : kWaveColor);
    const int label = xv ? m_event->GetXvIndex() : m_event->GetWaveIndex();
    const int x1 = x0 + TimeToPixel(GetStart());
    int x2 = x0 + TimeToPixel(GetEnd());
    // A span too short to cover a pixel would vanish, so it is shown two pixels wide.
    if (x2 == x1) {
        x2 = x1 + 2;
    }
    dc.Gradient({x1, y0 + 4, x2, y0 + 20}, color, KelChartColor::FromRef(0x404040));
    const KelChartColor outline = m_selected ? KelChartColor::FromRef(0xC0C0C0) : KelChartPaint::kBlack;
    if (x2 - x1 <= 1) {
        dc.Line(x1, y0 + 4, x2 + 1, y0 + 4, outline);
        dc.Line(x1, y0 + 19, x2 + 1, y0 + 19, outline);
    } else {
        dc.Frame({x1, y0 + 4, x2 + 1, y0 + 20}, outline);
    }
    // The text starts 4 pixels in, so a box of 4 pixels or less has no room for it.
    if (x2 - x1 > kLabelMinWidth) {
        dc.Text({x1 + 4, y0 + 4, x2, y0 + 20}, std::to_string(label), KelChartPaint::kBlack, kKelTextLeft);
    }
}
