/*
 * Sizes and paints a box holding a character in the large font with its time in the small font to
 * the right. Measure stores the width, height and left edge that Draw relies on, so it has to run
 * again after the time changes. The fonts and the list of times are held by reference and must
 * outlive the box.
 */
#include "views/graphics/timebar/KelTimeBarItem.h"

#include <cstdio>

namespace {

constexpr KelColorRef kSelectedFrame = 0xF0F0F0;
constexpr KelColorRef kFrame = 0x404040;
constexpr KelColorRef kSelectedText = 0x000000;
constexpr KelColorRef kText = 0x404040;

} // namespace

KelTimeBarItem::KelTimeBarItem(const KelTimeBarFont& large, const KelTimeBarFont& small,
                               std::vector<std::uint32_t>& times, std::size_t index, std::string text)
    : m_large(large), m_small(small), m_times(times), m_index(index), m_text(std::move(text))
{
}

std::string KelTimeBarItem::TimeText() const
{
    char text[32];
    std::snprintf(text, sizeof text, " %umsec ", static_cast<unsigned>(GetTime()));
    return text;
}

void KelTimeBarItem::Measure(KelTimeBarPainter& painter)
{
    const KelTimeBarExtent character = painter.MeasureText(" " + m_text, m_large);
    const KelTimeBarExtent time = painter.MeasureText(TimeText(), m_small);
    // Draw starts the character one pixel in and leaves the time the rest: with a character of 12
    // and a time of 50 the width is 66, and the time is placed in the last 53.
    m_width = character.cx + 4 + time.cx;
    SetHeight(character.cy + 2);
    SetPosition(TimeToPixel(GetTime()), 0);
}

void KelTimeBarItem::Draw(KelTimeBarPainter& painter, int originX, int originY, bool enabled) const
{
    const KelRowRect clamped = ClampRect(originX + GetLeft(), originY + GetTop(),
                                         originX + GetLeft() + m_width, originY + GetTop() + GetHeight(), 0);
    const KelRect box{clamped.left, clamped.top, clamped.right, clamped.bottom};
    painter.FrameRect(box, m_selected ? kSelectedFrame : kFrame);
    const KelTimeBarSysColor inside = !enabled     ? KelTimeBarSysColor::ButtonShadow
                                      : m_selected ? KelTimeBarSysColor::ButtonHighlight
                                                   : KelTimeBarSysColor::ButtonFace;
    painter.FillRect({box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, painter.GetSysColor(inside));
    const KelColorRef ink = m_selected ? kSelectedText : kText;
    // The string measured must be the one Measure used, leading space included, or the split would
    // not fit the stored width.
    const int characterRight = box.left + 1 + painter.MeasureText(" " + m_text, m_large).cx;
    painter.DrawText(m_text, m_large, {box.left + 1, box.top, characterRight, box.bottom}, ink,
                     KelTimeBarAlign::Centre);
    painter.DrawText(TimeText(), m_small, {characterRight, box.top, box.right, box.bottom}, ink,
                     KelTimeBarAlign::BottomCentre);
}
