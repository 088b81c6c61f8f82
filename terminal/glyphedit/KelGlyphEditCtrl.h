#pragma once
// The one-line glyph edit of the event dialogs' text fields: cells on one line, caret, selection by
// mouse and keys, scrolling, and the palette's contents (the carrier's pictograms, the user font's
// characters). Tab moves the focus on; Enter and Esc go to the parent as private messages.

#include "terminal/glyphedit/KelGlyphEdit.h"

// WM_USER + 1 (Enter) and WM_USER + 2 (Esc), posted to the parent.
wxDECLARE_EVENT(KEL_EVT_GLYPHEDIT_ENTER, wxCommandEvent);
wxDECLARE_EVENT(KEL_EVT_GLYPHEDIT_ESCAPE, wxCommandEvent);
constexpr int kKelGlyphEditEnterMessage = 1;
constexpr int kKelGlyphEditEscapeMessage = 2;

class KelGlyphEditCtrl : public KelGlyphEdit {
public:
    KelGlyphEditCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = 0);

    // The cells on one line (the window has no children to lay out).
    bool Layout() override;
    void DrawCells(KelPixelCanvas& canvas, const KelRect& clip) const override;
    void RecalcLayout() override;
    void UpdateCaret() override;

    // The cell index a click at window x gives.
    int HitTest(int x) const;
    // Keys and mouse, reachable without a device (the handlers call them).
    bool HandleKey(int keyCode, bool shift, bool ctrl);
    void ButtonDown(int x);
    void MouseDrag(int x);
    void ButtonUp();
    // Scroll requests as the bars give them (codes 0 to 7); horizontal unless vertical.
    void Scroll(int code, int position, bool vertical);

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnMouse(wxMouseEvent& event);
    void MoveCaret(int caret, bool shift);

    bool m_capturing = false;
};
