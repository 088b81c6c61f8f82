#pragma once
// What the dialog tests share: a program folder with Vosk.ini for every edition, the last QUOR folder,
// message boxes answered from a list and recorded, and clicks on controls.

#include "GenerateTestSupport.h"

#include "app/base/KelMessageBox.h"
#include "app/settings/KelAppSettings.h"
#include "app/settings/KelEditionInfo.h"
#include "content/generate/ui/KelQuorGenerateDlg.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

struct ProgramFolder {
    ProgramFolder()
    {
        for (const KelEditionInfo& row : KelEditionRows()) {
            std::filesystem::create_directories(dir / row.code);
        }
        std::filesystem::create_directories(out);
    }
    KelTempDir dir;
    std::string out = dir / "out";
};

// Every message box is recorded and answered with the next answer given (OK when none is left).
class MessageBoxes {
public:
    MessageBoxes()
    {
        KelMessageBox::SetHook([this](const KelMessageBoxRequest& request) -> int {
            shown.push_back(request);
            if (answers.empty()) {
                return kKelAnswerOk;
            }
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~MessageBoxes() { KelMessageBox::SetHook(nullptr); }
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    std::vector<std::uint32_t> Ids() const
    {
        std::vector<std::uint32_t> ids;
        for (const KelMessageBoxRequest& r : shown) {
            ids.push_back(r.stringId);
        }
        return ids;
    }

    std::vector<KelMessageBoxRequest> shown;
    std::deque<int> answers;
};

template <class Control> Control* ControlOf(wxWindow& window, int id)
{
    return dynamic_cast<Control*>(window.FindWindow(id));
}

// A click as the control reports it.
inline void Click(wxWindow& window, int id)
{
    wxWindow* control = window.FindWindow(id);
    if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->GetEventHandler()->ProcessEvent(event);
    } else if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
        box->SetValue(!box->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(event);
    }
}

inline bool Checked(wxWindow& window, int id)
{
    return ControlOf<wxRadioButton>(window, id)->GetValue();
}
