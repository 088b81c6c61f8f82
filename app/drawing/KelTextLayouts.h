#pragma once
// Laid-out texts kept for drawing again: the toolkit lays a text out anew for every call that draws or
// measures it, which costs a scrolling frame more than the pixels. A text is laid out here once for its
// font as the toolkit lays it out on a memory bitmap (the same font description on a context made for
// the same surface options and transformation) and shown from the layout, which gives the toolkit's
// pixels; its extent as the device context measures it is kept beside it.

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>

struct _cairo;
struct _PangoLayout;

class KelTextLayouts {
public:
    struct Entry {
        _PangoLayout* layout = nullptr;
        // The pixels the glyphs may touch, from the drawing point, widened by a pixel each way.
        wxRect ink;
        // As wxDC::GetTextExtent measures it; asked of the device context the first time.
        wxSize extent{-1, -1};
    };

    static KelTextLayouts& Get();
    ~KelTextLayouts();

    // The laid-out text for drawing on the cairo context, null where it cannot be laid out the
    // toolkit's way (a font the toolkit adds attributes to, a text of several lines, a context of yet
    // another transformation scale or surface font options past the few kept).
    Entry* Find(_cairo* cr, const wxString& text, const wxFont& font);
    // Draws the entry at the point in the colour, as wxDC::DrawText on a transparent background.
    static void Show(_cairo* cr, const Entry& entry, int x, int y, const wxColour& colour);
    // The extent wxDC::GetTextExtent gives, measured once with the device context.
    wxSize Extent(wxDC& dc, Entry& entry, const wxString& text, const wxFont& font);

    KelTextLayouts(const KelTextLayouts&) = delete;
    KelTextLayouts& operator=(const KelTextLayouts&) = delete;

private:
    KelTextLayouts();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
