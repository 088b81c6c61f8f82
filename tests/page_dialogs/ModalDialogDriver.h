#pragma once
// Runs a modal dialog and answers it from inside its run: the test's step gets the dialog once it is
// up, changes controls as a user would and presses OK or Cancel. Message boxes are recorded, not shown.

#include "app/base/KelMessageBox.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

class ModalDialogDriver {
public:
    ModalDialogDriver()
    {
        m_previous = KelMessageBox::SetHook([this](const KelMessageBoxRequest& request) {
            messages.push_back(request.text.utf8_string());
            ids.push_back(request.stringId);
            return kKelAnswerOk;
        });
    }
    ~ModalDialogDriver() { KelMessageBox::SetHook(m_previous); }

    // The step runs on the next modal dialog up (the newest, so a step may open another dialog and
    // answer it too); it must end the dialog (Press OK or Cancel).
    void Answer(std::function<void(wxDialog&)> step)
    {
        wxTheApp->CallAfter([step] {
            wxDialog* newest = nullptr;
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<wxDialog*>(window);
                if (dialog && dialog->IsModal()) {
                    newest = dialog;
                }
            }
            if (!newest) {
                ADD_FAILURE() << "no modal dialog came up";
                return;
            }
            step(*newest);
            if (newest->IsModal()) {
                ADD_FAILURE() << "the step left the dialog open";
                newest->EndModal(wxID_CANCEL);
            }
        });
    }

    // Presses a button as a click does; true when the dialog is still open after it.
    static bool Press(wxDialog& dialog, int id)
    {
        auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(id));
        EXPECT_NE(button, nullptr) << id;
        if (button) {
            wxCommandEvent click(wxEVT_BUTTON, id);
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        }
        return dialog.IsModal();
    }

    template <class T> static T* Find(wxDialog& dialog, int id)
    {
        auto* control = dynamic_cast<T*>(dialog.FindWindow(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }

    std::vector<std::string> messages;
    std::vector<std::uint32_t> ids;

private:
    KelMessageBoxHook m_previous;
};
