#pragma once
// The multi-line text editor of text-block events: lines and their alignment (a line that begins with
// two tabs is right-aligned, with one centred), the cell layout with both scroll bars, the selection
// painted per line, caret, mouse and keys, paste, the alignment commands and the palette's contents.

#include "terminal/glyphedit/KelGlyphEdit.h"

#include <vector>

// WM_USER + 1 (int: the caret line's alignment), + 3 (Esc) and + 4 (Tab: extra long Shift, int Ctrl).
wxDECLARE_EVENT(KEL_EVT_TEXTEDIT_CARET_ALIGNMENT, wxCommandEvent);
wxDECLARE_EVENT(KEL_EVT_TEXTEDIT_ESCAPE, wxCommandEvent);
wxDECLARE_EVENT(KEL_EVT_TEXTEDIT_TAB, wxCommandEvent);
constexpr int kKelTextEditAlignmentMessage = 1;
constexpr int kKelTextEditEscapeMessage = 3;
constexpr int kKelTextEditTabMessage = 4;

struct KelTextLine {
    int alignment = 0; // 0 left, 1 centre, 2 right
    int width = 0;     // half cells
    int count = 0;     // cells including the closing line feed or end cell
    int first = 0;
};

class KelEventTextEdit : public KelGlyphEdit {
public:
    KelEventTextEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = 0);

    void SetFontManager(KelFontManager* manager) override;
    void SetText(const std::string& text) override;
    std::string GetText() const override;
    void SetSelection(int start, int end);
    int GetCaretLineAlignment() const;
    void AlignSelectionLeft();
    void AlignSelectionCenter();
    void AlignSelectionRight();
    void Paste();

    void BuildLines();
    void LayoutCells();
    void DrawCells(KelPixelCanvas& canvas, const KelRect& clip) const override;
    void RecalcLayout() override { Relayout(); }
    void Relayout();
    void UpdateCaret() override;

    const std::vector<KelTextLine>& GetLines() const { return m_lines; }
    int LineOfCell(int cell) const;
    // The cell a click at the window point gives.
    int HitTest(int x, int y) const;
    // Keys and mouse, reachable without a device.
    bool HandleKey(int keyCode, bool shift, bool ctrl);
    void ButtonDown(int x, int y);
    void MouseDrag(int x, int y);
    void ButtonUp();

protected:
    void PasteCommand() override { Paste(); }

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnScrollWin(wxScrollWinEvent& event);
    void Post(wxEventType type, int message, long wParam, int lParam);
    void MoveCaret(int caret, bool shift);
    int FirstTextCell() const;
    void Align(int target);
    void InsertTabs(int at, int count);
    void RemoveTabs(int at, int count);
    int ColumnCell(int line) const;

    std::vector<KelTextLine> m_lines;
    bool m_dragging = false;
};
