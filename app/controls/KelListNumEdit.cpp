/*
 * Extends the number field with arrow-key stepping and with commit and cancel notices, and holds a
 * busy count on the object being edited. Attach pairs each raise of the count with one release.
 */
#include "app/controls/KelListNumEdit.h"

#include "app/controls/KelControlEvents.h"
#include "core/KelDataObject.h"

#include <algorithm>

KelListNumEdit::KelListNumEdit(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                               const wxSize& size, long style)
    : KelNumEdit(parent, id, value, pos, size, style)
{
}

KelListNumEdit::~KelListNumEdit()
{
    // Gives back the last busy count, so the attached object must still exist when the editor is
    // destroyed.
    Attach(nullptr);
}

void KelListNumEdit::Attach(KelDataObject* object)
{
    if (m_object != nullptr) {
        m_object->ReleaseBusy();
    }
    m_object = object;
    if (m_object != nullptr) {
        m_object->AddBusy();
    }
}

void KelListNumEdit::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP: {
        // The step stops at the maximum: from 125 with step 5 and maximum 127, the result is 127.
        // Returning skips the base handler and the native caret movement.
        const long value = std::min<long>(static_cast<long>(GetIntValue()) + GetStep(), GetMaximum());
        SetValue(wxString::Format("%d", static_cast<int>(value)));
        return;
    }
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: {
        const long value = std::max<long>(static_cast<long>(GetIntValue()) - GetStep(), GetMinimum());
        SetValue(wxString::Format("%d", static_cast<int>(value)));
        return;
    }
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // The notice is only queued, so the base call below tidies the text before the parent
        // handles it.
        KelPostToParent(this, wxEVT_KEL_EDIT_COMMIT);
        break;
    case WXK_ESCAPE:
        KelPostToParent(this, wxEVT_KEL_EDIT_CANCEL);
        break;
    default:
        break;
    }
    KelNumEdit::OnKeyDown(event);
}
