/*
 * Turns copy and paste requests in a list into events for the parent. The context menu's choices
 * come back through OnCommand and the keyboard's through OnChar; both only post and do not touch
 * the rows. The two classes differ only in their menu command ids.
 */
#include "app/controls/KelListCtrls.h"

#include "app/controls/KelControlEvents.h"

#include <wx/menu.h>
#include <wx/stockitem.h>

KelCopyPasteListCtrl::KelCopyPasteListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                           const wxSize& size, long style)
    : KelCopyPasteListCtrl(parent, id, pos, size, style, kCommandCopy, kCommandPaste)
{
}

KelCopyPasteListCtrl::KelCopyPasteListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                           const wxSize& size, long style, int copyCommand, int pasteCommand)
    : wxListCtrl(parent, id, pos, size, style), m_copyCommand(copyCommand), m_pasteCommand(pasteCommand)
{
    Bind(wxEVT_CONTEXT_MENU, &KelCopyPasteListCtrl::OnContextMenu, this);
    // Bound to these two ids only, so other menu commands do not reach OnCommand, and its test for
    // copy can take anything else as paste.
    Bind(wxEVT_MENU, &KelCopyPasteListCtrl::OnCommand, this, m_copyCommand);
    Bind(wxEVT_MENU, &KelCopyPasteListCtrl::OnCommand, this, m_pasteCommand);
    Bind(wxEVT_CHAR, &KelCopyPasteListCtrl::OnChar, this);
}

void KelCopyPasteListCtrl::OnContextMenu(wxContextMenuEvent&)
{
    wxMenu menu;
    menu.Append(m_copyCommand, wxGetStockLabel(wxID_COPY));
    menu.Append(m_pasteCommand, wxGetStockLabel(wxID_PASTE));
    PopupMenu(&menu);
}

void KelCopyPasteListCtrl::OnCommand(wxCommandEvent& event)
{
    KelPostToParent(this, event.GetId() == m_copyCommand ? wxEVT_KEL_LIST_COPY : wxEVT_KEL_LIST_PASTE);
}

void KelCopyPasteListCtrl::OnChar(wxKeyEvent& event)
{
    // A character event reports Ctrl with a letter as the letter's place in the alphabet: C is 3
    // and V is 22.
    constexpr int kCtrlC = 3;
    constexpr int kCtrlV = 22;
    if (event.GetKeyCode() == kCtrlC) {
        KelPostToParent(this, wxEVT_KEL_LIST_COPY);
    } else if (event.GetKeyCode() == kCtrlV) {
        KelPostToParent(this, wxEVT_KEL_LIST_PASTE);
    }
    event.Skip();
}

KelMoveSeqListCtrl::KelMoveSeqListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                       const wxSize& size, long style)
    : KelCopyPasteListCtrl(parent, id, pos, size, style, kCommandCopy, kCommandPaste)
{
}
