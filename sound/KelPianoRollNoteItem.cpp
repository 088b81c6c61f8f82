/*
 * Places a note in its row's pixels and paints it there.
 */
#include "sound/KelPianoRollNoteItem.h"

#include <algorithm>

KelChartRect KelPianoRollNoteItem::GetRect() const
{
    const int left = TimeToPixel(m_start);
    // Added in 64 bits, so a late start plus a long length cannot overflow.
    int right = TimeToPixel(std::int64_t{m_start} + m_length);
    if (right == left) {
        ++right;
    }
    // Higher notes lie further up: note 127 has top 0, note 60 has 67 * 14 = 938.
    const int top = (127 - m_note) * kNoteHeight;
    return {left, top, right, top + 11};
}

void KelPianoRollNoteItem::Draw(KelChartDc& dc, int left, KelChartColor color) const
{
    const KelChartRect rect = GetRect();
    const auto lighter = [](std::uint8_t part) { return std::min(part + 1, 240); };
    dc.Gradient({left + rect.left, rect.top + 2, left + rect.right, rect.top + 11},
                KelChartColor::Rgb(lighter(color.r), lighter(color.g), lighter(color.b)), KelChartPaint::kBlack);
}
