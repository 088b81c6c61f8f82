#pragma once
// The picture window at the end of the start: a common picture, then one chosen by the play mode, then
// it closes itself. A key or a click anywhere in the program moves it on at once and goes no further.
// While it is up files dropped on the main window are ignored; its going allows them.

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>

class wxEventFilter;

class KelSplashWnd : public wxFrame {
public:
    static constexpr int kCommonPicture = 1380;
    static constexpr int kTimerId = 1;

    // Process-wide settings of the start.
    static void SetEnabled(bool on);
    // 1, 2 or 3: 3 in board mode, 1 with the ZU-5 emulator, otherwise 2.
    static void SetPictureChoice(int choice);
    static int PictureOfChoice(int choice); // 1383, 1382, 1384; 0 for another choice

    // Shows the splash unless it is disabled or one is up already.
    static void ShowSplash(wxWindow* parent);
    // The splash that is up, or null.
    static KelSplashWnd* Current();
    // Runs when the splash goes (the application allows dropping on the main window there).
    static void SetGoneHandler(std::function<void()> handler);
    // The pictures by id; tests replace them. A null bitmap means the picture is missing.
    static void SetPictureLoader(std::function<wxBitmap(int)> loader);
    static wxBitmap LoadPicture(int id);

    ~KelSplashWnd() override;
    // The splash counts as gone from here on, though the window itself goes at the next idle time.
    bool Destroy() override;

    int GetStage() const { return m_stage; }
    int GetShownPicture() const { return m_shownPicture; }
    int GetPeriodMs() const { return m_timer.GetInterval(); }
    // One step on: the second picture, or away.
    void Advance();

private:
    KelSplashWnd();
    bool CreateForStage(wxWindow* parent);
    bool LoadStagePicture(int stage);
    void Gone();
    void OnPaint(wxPaintEvent& event);

    int m_stage = 0;
    int m_shownPicture = 0;
    wxBitmap m_bitmap;
    wxWindow* m_canvas = nullptr;
    wxTimer m_timer;
    wxEventFilter* m_filter = nullptr;
    bool m_gone = false;
};
