#pragma once
// The frame and view that show a document on one terminal's display. Each keeps its own copy of the
// terminal's configuration. The frame starts 240 by 320 pixels and is captioned with the terminal's name;
// the view sizes its frame from the display at its magnification (plus 30 pixels each way) and draws the
// display centred. The emulator's frames and views derive from these.

#include "editors/page/KelPageFrame.h"
#include "editors/page/KelPageView.h"
#include "terminal/config/KelDisplayConfig.h"

class KelTerminalFrame : public KelPageFrame {
public:
    static constexpr int kStartWidth = 240;
    static constexpr int kStartHeight = 320;

    KelTerminalFrame(wxWindow* parent, wxWindowID id = wxID_ANY, long style = wxDEFAULT_FRAME_STYLE);

    virtual void SetDisplayConfig(const KelDisplayConfig& config);
    const KelDisplayConfig& GetDisplayConfig() const { return m_config; }
    // "Terminal - " and the terminal's name; the document's title is not shown.
    virtual wxString CaptionText() const;
    void UpdateCaption();

protected:
    KelDisplayConfig m_config;
};

class KelTerminalView : public KelPageView {
public:
    static constexpr int kMargin = 30;

    KelTerminalView(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Copies the configuration; with `refit` the frame is fitted again to the display at the current
    // magnification. True.
    virtual bool SetDisplayConfig(const KelDisplayConfig& config, bool refit);
    const KelDisplayConfig& GetDisplayConfig() const { return m_config; }

    // Fits the parent frame's client area to the display at the magnification and redraws.
    int SetZoom(int zoom) override;
    // Where the display's top left corner is drawn in the client area: centred, or 4 when it does not fit.
    virtual wxPoint GetDisplayOrigin() const;
    // The client size the display at a magnification wants.
    wxSize WantedClientSize(int zoom) const;
    void OnInitialUpdate() override;

protected:
    KelDisplayConfig m_config;
};
