#pragma once
// A memory-indicator bar of the load monitor: one gauge per indicator of its mask (1 dynamic, 2 static,
// 4 image development, 8 integration). The gauges' values come with the load monitor's own work; until
// then they stand empty with their names.

#include "app/base/KelDialogBar.h"
#include "content/monitor/KelLoadMonitorBarLink.h"

class KelLoadMonitorBar : public KelDialogBar, public KelLoadMonitorBarLink {
public:
    static constexpr int kGaugeWidth = 96;

    KelLoadMonitorBar(wxWindow* parent, wxWindowID barId);

    // Sets the indicators drawn and lays the bar out again.
    void SetIndicatorMask(std::uint32_t mask);
    std::uint32_t GetIndicatorMask() const override { return m_mask; }
    bool IsBarVisible() const override { return IsShown(); }
    void RelayoutBar() override;

private:
    void OnPaint(wxPaintEvent& event);

    std::uint32_t m_mask = 0;
};
