/*
 * Runs a multi-line rich edit that filters input by deciding which events to skip on to the native
 * control. Ctrl+V is replaced by a plain-text paste, while tabs and Ctrl+wheel are swallowed.
 */
#include "app/controls/CRichEditCtrlEx.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

CRichEditCtrlEx::CRichEditCtrlEx(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style | wxTE_MULTILINE | wxTE_RICH2)
{
    Bind(wxEVT_CHAR, &CRichEditCtrlEx::OnChar, this);
    Bind(wxEVT_KEY_DOWN, &CRichEditCtrlEx::OnKeyDown, this);
    Bind(wxEVT_MOUSEWHEEL, &CRichEditCtrlEx::OnMouseWheel, this);
}

void CRichEditCtrlEx::PastePlainText(const wxString& text)
{
    wxString plain = text;
    plain.Replace("\t", wxEmptyString);
    long from = 0;
    long to = 0;
    // Without a selection both ends equal the caret position, so the replacement becomes a plain
    // insertion.
    GetSelection(&from, &to);
    Replace(from, to, plain);
}

void CRichEditCtrlEx::OnChar(wxKeyEvent& event)
{
    // An unmodified Tab passes OnKeyDown and is stopped here, before it becomes text.
    if (event.GetKeyCode() != WXK_TAB) {
        event.Skip();
    }
}

void CRichEditCtrlEx::OnKeyDown(wxKeyEvent& event)
{
    if (!event.ControlDown()) {
        event.Skip();
        return;
    }
    if (event.GetKeyCode() == 'V') {
        wxString text;
        wxClipboardLocker lock;
        if (!!lock && wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data)) {
                text = data.GetText();
            }
        }
        PastePlainText(text);
        return;
    }
    // Ctrl+Tab ends here, as it would otherwise go on to the native control.
    if (event.GetKeyCode() == WXK_TAB) {
        return;
    }
    event.Skip();
}

void CRichEditCtrlEx::OnMouseWheel(wxMouseEvent& event)
{
    // Only a wheel turn without Ctrl is skipped, so ordinary scrolling still works.
    if (!event.ControlDown()) {
        event.Skip();
    }
}
