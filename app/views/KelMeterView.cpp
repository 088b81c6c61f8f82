/*
 * Hands a new mode to the time scale first, then repaints, so drawing sees it.
 */
#include "app/views/KelMeterView.h"

KelMeterView::KelMeterView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style)
    : KelScrollView(parent, id, pos, size, style)
{
}

void KelMeterView::SetTimeMode(int mode)
{
    KelTimeScale::SetTimeMode(mode);
    Refresh();
}
