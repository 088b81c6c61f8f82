#pragma once
// A scroll view with a time axis: the time scale is its second base, and changing the time mode repaints
// the whole view.

#include "app/views/KelScrollView.h"
#include "core/timescale/KelTimeScale.h"

class KelMeterView : public KelScrollView, public KelTimeScale {
public:
    KelMeterView() = default;
    KelMeterView(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0);

    void SetTimeMode(int mode) override;
};
