/*
 * Helpers for the registration dialogs. One runs work while message boxes belong to a given
 * dialog, two read and write the last folder through the callbacks of the sound page environment,
 * and the rest pass on to the shared dialog functions or hand dropped names to a callable. Either
 * folder callback may be unset: reading then gives an empty string and remembering does nothing.
 */
#include "views/sound/pages/KelRegistrationSupport.h"

#include "app/base/KelMessageBox.h"
#include "graphics/gui/KelObjectDialogRun.h"
#include "views/sound/pages/KelSoundPagesUi.h"

#include <filesystem>

namespace KelRegistrationSupport {

void Owning(wxWindow* dialog, const std::function<void()>& work)
{
    wxWindow* previous = KelMessageBox::GetModelessOwner();
    KelMessageBox::SetModelessOwner(dialog);
    // The destructor restores the owner even when work() throws, and nested calls unwind in
    // reverse order. A null former owner is cleared, not set.
    struct Restore {
        wxWindow* previous;
        ~Restore()
        {
            if (previous) {
                KelMessageBox::SetModelessOwner(previous);
            } else {
                KelMessageBox::ClearModelessOwner();
            }
        }
    } restore{previous};
    work();
}

std::string LastFolder()
{
    const KelSoundPageEnvironment& environment = KelGetSoundPageEnvironment();
    return environment.getLastFolder ? environment.getLastFolder() : std::string();
}

void RememberFolder(const std::string& path)
{
    const KelSoundPageEnvironment& environment = KelGetSoundPageEnvironment();
    if (environment.setLastFolder) {
        environment.setLastFolder(std::filesystem::path(path).parent_path().string());
    }
}

std::vector<std::string> ChooseFiles(wxWindow* parent, const KelObjectFileRequest& request)
{
    return KelChooseObjectFiles(parent, request);
}

int RunModal(wxDialog& dialog)
{
    return KelRunObjectDialog(dialog);
}

bool FileDrop::OnDropFiles(wxCoord, wxCoord, const wxArrayString& names)
{
    std::vector<std::string> paths;
    for (const wxString& name : names) {
        paths.push_back(name.utf8_string());
    }
    m_take(paths);
    return true;
}

} // namespace KelRegistrationSupport
