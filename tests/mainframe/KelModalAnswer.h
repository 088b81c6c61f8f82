#pragma once
// Answers the next modal dialog of the test process once it is up, after the test has looked at it.

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <functional>
#include <memory>

inline wxDialog* KelFindModalDialog()
{
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) {
            return dialog;
        }
    }
    return nullptr;
}

// `look` sees the dialog while it shows; the dialog then ends with `answer`. Gives up after a few
// hundred turns of the event loop without a modal dialog.
inline void KelAnswerNextModal(int answer, std::function<void(wxDialog&)> look = {})
{
    auto turns = std::make_shared<int>(0);
    auto step = std::make_shared<std::function<void()>>();
    // The queued call holds the step; the step itself only refers to it, so nothing keeps itself alive.
    std::weak_ptr<std::function<void()>> self = step;
    *step = [=]() {
        if (wxDialog* dialog = KelFindModalDialog()) {
            if (look) {
                look(*dialog);
            }
            dialog->EndModal(answer);
            return;
        }
        if (++*turns < 500) {
            if (auto again = self.lock()) {
                wxTheApp->CallAfter([again] { (*again)(); });
            }
        }
    };
    wxTheApp->CallAfter([step] { (*step)(); });
}
