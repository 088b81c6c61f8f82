#pragma once
// A read-out of a play position, green on black in a fixed-pitch semi-bold font, in one of three forms:
// 0 measure:beat (through a tempo map), 1 h:mm:ss, 2 h:mm:ss.t (tenths).

#include "core/timescale/KelTempoMapBase.h"

#include <wx/bitmap.h>
#include <wx/window.h>

#include <cstdint>

class KelTimeDisplay : public wxWindow {
public:
    static constexpr int kModeMeasureBeat = 0;
    static constexpr int kModeHms = 1;
    static constexpr int kModeHmsTenths = 2;

    KelTimeDisplay(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, int fontHeight = 13);

    // Stores and redraws at once when the value differs from the one shown.
    void SetTime(std::int64_t time);
    std::int64_t GetTime() const { return m_time; }
    void SetDisplayMode(int mode);
    int GetDisplayMode() const { return m_mode; }
    void SetTempoMap(const KelTempoMapBase* map) { m_tempoMap = map; }
    // Takes effect for the font made next (the window's own is made with it).
    void SetFontHeight(int pixels);
    int GetFontHeight() const { return m_fontHeight; }

    // The text of a time in a mode; empty in mode 0 without a tempo map (the field stays black).
    static wxString FormatTime(std::int64_t time, int mode, const KelTempoMapBase* map);
    wxString GetText() const { return FormatTime(m_time, m_mode, m_tempoMap); }
    // How many times the read-out has been drawn.
    int GetDrawCount() const { return m_drawCount; }

private:
    void MakeFont();
    void Draw(wxDC& target);
    void OnPaint(wxPaintEvent& event);

    std::int64_t m_time = 0;
    int m_mode = kModeHmsTenths;
    const KelTempoMapBase* m_tempoMap = nullptr;
    wxColour m_textColour{0, 255, 0};
    int m_fontHeight = 13;
    wxFont m_font;
    wxBitmap m_buffer;
    int m_drawCount = 0;
};
