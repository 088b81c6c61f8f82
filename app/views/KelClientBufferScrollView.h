#pragma once
// A plain scroll view that draws only the visible part of what must be repainted, through a memory
// bitmap of that size. Its scroll size is its client size unless a derived view sets more.

#include <wx/scrolwin.h>

class KelClientBufferScrollView : public wxScrolled<wxWindow> {
public:
    KelClientBufferScrollView(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                              const wxSize& size = wxDefaultSize, long style = 0);

    virtual void OnInitialUpdate();
    virtual wxSize RecalcScrollSizes();
    virtual void DrawBuffer(wxDC& dc, const wxRect& clip);
    // Fills the part of the clip box that is visible with a solid colour.
    virtual void FillBackground(wxDC& dc, const wxColour& colour);
    void SetScrollSizes(const wxSize& total);
    wxSize GetTotalSize() const { return m_totalSize; }
    // The document rectangle shown in the client area.
    wxRect GetVisibleDocRect() const;
    // The part of a clip box (document coordinates) that the buffer covers.
    wxRect VisibleClip(const wxRect& clip) const;

private:
    void OnPaint(wxPaintEvent& event);

    wxSize m_totalSize;
    wxRect m_clip;
};
