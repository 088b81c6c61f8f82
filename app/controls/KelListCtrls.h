#pragma once
// List controls whose Copy and Paste (context menu, Ctrl+C, Ctrl+V) go to their parent as
// wxEVT_KEL_LIST_COPY and wxEVT_KEL_LIST_PASTE; the parent owns the rows and does the work.

#include <wx/listctrl.h>

class KelCopyPasteListCtrl : public wxListCtrl {
public:
    static constexpr int kCommandCopy = 40320;
    static constexpr int kCommandPaste = 40321;

    KelCopyPasteListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);

protected:
    KelCopyPasteListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         int copyCommand, int pasteCommand);

private:
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnChar(wxKeyEvent& event);

    int m_copyCommand;
    int m_pasteCommand;
};

class KelMoveSeqListCtrl : public KelCopyPasteListCtrl {
public:
    static constexpr int kCommandCopy = 40287;
    static constexpr int kCommandPaste = 40288;

    KelMoveSeqListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);
};
