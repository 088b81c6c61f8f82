/*
 * Formats a play position as text and paints it, centred, through an off-screen bitmap. A new time
 * is drawn straight to the window when it is on screen, while changes of mode, font or size wait
 * for the next paint event; both ways end in the same drawing routine. The tempo map is held as a
 * plain pointer and read at each drawing in measure mode, so it must outlive its use here.
 */
#include "app/bars/KelTimeDisplay.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

KelTimeDisplay::KelTimeDisplay(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                               int fontHeight)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE), m_fontHeight(fontHeight)
{
    // The system then leaves the background alone, which avoids flicker because drawing covers the
    // whole client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    MakeFont();
    Bind(wxEVT_PAINT, &KelTimeDisplay::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        m_buffer = wxBitmap();
        Refresh(false);
        event.Skip();
    });
}

void KelTimeDisplay::SetFontHeight(int pixels)
{
    m_fontHeight = pixels;
    MakeFont();
    Refresh(false);
}

void KelTimeDisplay::MakeFont()
{
    // A width of 0 lets the font choose its own width for the given pixel height.
    m_font = wxFont(
        wxFontInfo(wxSize(0, m_fontHeight)).Family(wxFONTFAMILY_TELETYPE).Weight(wxFONTWEIGHT_SEMIBOLD));
}

wxString KelTimeDisplay::FormatTime(std::int64_t time, int mode, const KelTempoMapBase* map)
{
    if (mode == kModeMeasureBeat) {
        if (!map) {
            return {};
        }
        // Adding 0.5 before the cast rounds a non-negative result to the nearest whole number.
        // Measure and offset count from 0 in the map, hence the + 1 on both.
        const auto beat = static_cast<std::int64_t>(map->TickToMs(time) + 0.5);
        return wxString::Format("%d:%d", static_cast<int>(map->GetMeasureAt(beat) + 1),
                                static_cast<int>(map->GetOffsetInMeasure(beat) + 1));
    }
    // Example: 3723450 gives 3723 seconds, so 1 hour, 2 minutes and 3 seconds, "1:02:03". The
    // tenths form adds 450 / 100 = 4, cut and not rounded, for "1:02:03.4".
    const std::int64_t seconds = time / 1000;
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds % 3600 / 60;
    wxString text = wxString::Format("%d:%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes),
                                     static_cast<int>(seconds % 60));
    if (mode == kModeHmsTenths) {
        text += wxString::Format(".%01d", static_cast<int>(time % 1000 / 100));
    }
    return text;
}

void KelTimeDisplay::SetTime(std::int64_t time)
{
    if (time == m_time) {
        return;
    }
    m_time = time;
    if (IsShownOnScreen()) {
        // Drawing at once keeps the read-out moving without waiting for a paint event.
        wxClientDC dc(this);
        Draw(dc);
    } else {
        Refresh(false);
    }
}

void KelTimeDisplay::SetDisplayMode(int mode)
{
    m_mode = mode;
    Refresh(false);
}

void KelTimeDisplay::Draw(wxDC& target)
{
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0) {
        return;
    }
    // The bitmap is kept between drawings and made again only when it is missing or no longer fits
    // the window.
    if (!m_buffer.IsOk() || m_buffer.GetSize() != size) {
        m_buffer = wxBitmap(size);
    }
    wxMemoryDC dc(m_buffer);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetFont(m_font);
    dc.SetTextForeground(m_textColour);
    dc.DrawLabel(GetText(), wxRect(size), wxALIGN_CENTER);
    target.Blit(0, 0, size.x, size.y, &dc, 0, 0);
    ++m_drawCount;
}

void KelTimeDisplay::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Draw(dc);
}
