#pragma once
// A static control that paints through a memory bitmap and never erases its background; derived controls
// only draw into the buffer (DrawBuffer). In wx a static is a buffered window that takes no focus.

#include "app/drawing/KelBufferedWnd.h"

class KelBufferedStatic : public KelBufferedWnd {
public:
    KelBufferedStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize)
        : KelBufferedWnd(parent, id, pos, size)
    {
    }

    bool AcceptsFocus() const override { return false; }
};
