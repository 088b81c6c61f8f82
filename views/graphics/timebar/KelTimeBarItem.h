#pragma once
// One character box of the time bar's row: the character and its running time (" %dmsec "), placed at
// the time's pixel on the row's time scale. The time lives in the time bar's list; the box keeps its
// index there.

#include "core/timescale/KelTrackChartRow.h"
#include "views/graphics/timebar/KelTimeBarPainter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class KelTimeBarItem : public KelTrackChartRow {
public:
    KelTimeBarItem(const KelTimeBarFont& large, const KelTimeBarFont& small,
                   std::vector<std::uint32_t>& times, std::size_t index, std::string text);

    // Width and height from the fonts; the left edge at the time's pixel, the top at 0.
    void Measure(KelTimeBarPainter& painter);
    // (originX, originY) is where the row's logical (0, 0) lies in the painter's coordinates.
    void Draw(KelTimeBarPainter& painter, int originX, int originY, bool enabled) const;

    std::uint32_t GetTime() const { return m_times[m_index]; }
    void SetTime(std::uint32_t time) { m_times[m_index] = time; }
    const std::string& GetText() const { return m_text; }
    int GetWidth() const { return m_width; }
    // In row coordinates.
    KelRect GetRect() const { return {GetLeft(), GetTop(), GetLeft() + m_width, GetTop() + GetHeight()}; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }

    std::string TimeText() const;

private:
    const KelTimeBarFont& m_large;
    const KelTimeBarFont& m_small;
    std::vector<std::uint32_t>& m_times;
    std::size_t m_index;
    std::string m_text;
    int m_width = 0;
    bool m_selected = false;
};
