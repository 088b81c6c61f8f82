/*
 * Paints the strip of time labels and sets its height from the label font. Draw walks the ticks
 * across the clip, asks LabelAt for the text of every tenth one and centres it on the tick's
 * pixel. Layout has to run before Draw, which fills and places text by the stored height.
 */
#include "views/graphics/timebar/KelTimeBarRuler.h"

#include <climits>
#include <cstdio>

namespace {

constexpr KelColorRef kLabelColor = 0x000000;
constexpr int kLabelTop = 2;
// Wide enough for any label centred on its tick.
constexpr int kLabelHalfWidth = 200;

} // namespace

KelTimeBarRuler::KelTimeBarRuler()
{
    m_font.height = 13;
    m_font.weight = 600;
    m_font.fixedPitch = true;
}

KelRect KelTimeBarRuler::Layout(KelTimeBarPainter& painter)
{
    SetHeight(painter.MeasureText("1234567890", m_font).cy + 4);
    return {0, 0, INT_MAX, GetHeight()};
}

// Cuts off rather than rounds: 12345 gives "12.3" at step 1 and "12" at steps 2 to 4. At other
// steps the text stays empty and Draw skips the tick.
std::string KelTimeBarRuler::LabelAt(std::int64_t time) const
{
    char text[32] = "";
    const int step = GetLabelStep();
    if (step == 1) {
        std::snprintf(text, sizeof text, "%lld.%lld", static_cast<long long>(time / 1000),
                      static_cast<long long>(time % 1000 / 100));
    } else if (step >= 2 && step <= 4) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(time / 1000));
    }
    return text;
}

void KelTimeBarRuler::Draw(KelTimeBarPainter& painter, const KelRect& clip) const
{
    const int height = GetHeight();
    painter.FillRect({clip.left, 0, clip.right, 1}, painter.GetSysColor(KelTimeBarSysColor::ButtonHighlight));
    painter.FillRect({clip.left, 1, clip.right, height}, painter.GetSysColor(KelTimeBarSysColor::ButtonFace));
    // Painted after the face, whose bottom pixel row it covers.
    painter.FillRect({clip.left, height - 1, clip.right, height},
                     painter.GetSysColor(KelTimeBarSysColor::ButtonShadow));

    const int originX = GetOrigin().x;
    const std::int64_t spacing = GetTickSpacing();
    const std::int64_t leftTime = PixelToTime(clip.left - originX);
    const std::int64_t rightTime = PixelToTime(clip.right - originX);
    // With a spacing of 100 and a left time of 2340 the walk starts at 2300, and the first label
    // comes at 3000.
    for (std::int64_t t = leftTime / spacing * spacing; t < rightTime; t += spacing) {
        if (t < 0 || t % (10 * spacing) != 0) {
            continue;
        }
        const std::string label = LabelAt(t);
        if (label.empty()) {
            continue;
        }
        const int x = TimeToPixel(t) + originX;
        painter.DrawText(label, m_font, {x - kLabelHalfWidth, kLabelTop, x + kLabelHalfWidth, height},
                         kLabelColor, KelTimeBarAlign::TopCentre);
    }
}
