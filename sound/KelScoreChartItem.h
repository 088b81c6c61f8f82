#pragma once
// An item of a score track's bar row: a merged bar of notes (no event), or one note or XV event of the
// row's channel with its span in ms from the play range start and whether it is selected. Audio items
// (wave notes and XV events) are drawn in their colours with their slot number; the rest as plain bars.

#include "sound/KelChartDrawing.h"
#include "sound/KelSpanItems.h"

#include <cstdint>

class KelScoreEvent;
class KelScoreTrackQuery;

class KelScoreChartItem : public KelColorSpanItem {
public:
    static constexpr std::uint32_t kWaveColor = 0x40FFC0; // colour references, 0x00BBGGRR
    static constexpr std::uint32_t kXvColor = 0x40C0FF;

    KelScoreChartItem(std::int32_t start, std::int32_t length, std::int32_t channel, KelScoreEvent* event = nullptr)
        : KelColorSpanItem(start, length, channel), m_event(event)
    {
    }

    // Null for a merged bar.
    KelScoreEvent* GetEvent() const { return m_event; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    // Stands for an XV event or a wave note: what the user picks, drags and deletes.
    bool IsAudioItem() const;

    // From x0 + the start's pixel to x0 + the end's, 4 to 20 below y0.
    KelChartRect GetRect(int x0, int y0) const;
    // At (x0, y0) of the device's origin.
    void Draw(KelChartDc& dc, int x0, int y0, const KelScoreTrackQuery& track) const;

private:
    KelScoreEvent* m_event;
    bool m_selected = false;
};
