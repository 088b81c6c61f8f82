#pragma once
// The time ruler at the top of the time bar: a button-face strip with seconds (or seconds and tenths at
// the finest zoom) at every tenth tick.

#include "core/timescale/KelTrackChartRow.h"
#include "views/graphics/timebar/KelTimeBarPainter.h"

class KelTimeBarRuler : public KelTrackChartRow {
public:
    KelTimeBarRuler();

    // Sets the height from the label font and answers the ruler's extent (endless to the right).
    KelRect Layout(KelTimeBarPainter& painter);
    // `clip` in the painter's coordinates, whose origin is the ruler's top-left.
    void Draw(KelTimeBarPainter& painter, const KelRect& clip) const;

    const KelTimeBarFont& GetFont() const { return m_font; }
    // The label at a tick time; empty where the zoom shows none.
    std::string LabelAt(std::int64_t time) const;

private:
    KelTimeBarFont m_font;
};
