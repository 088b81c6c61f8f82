#pragma once
// What the two registration dialogs share: message boxes owned by the dialog while it works, the last
// folder, the file dialogs (through graphics/gui's, which tests answer), and dropped files.

#include "graphics/gui/KelObjectRegistrationUi.h"

#include <wx/dnd.h>

#include <functional>
#include <string>
#include <vector>

class wxWindow;

namespace KelRegistrationSupport {

// Runs `work` with the dialog as the owner of the message boxes.
void Owning(wxWindow* dialog, const std::function<void()>& work);
std::string LastFolder();
// The folder of a chosen path becomes the last folder.
void RememberFolder(const std::string& path);
// The chosen paths, whole however long; none for Cancel.
std::vector<std::string> ChooseFiles(wxWindow* parent, const KelObjectFileRequest& request);
int RunModal(wxDialog& dialog);

// Hands dropped paths to the dialog, whole.
class FileDrop : public wxFileDropTarget {
public:
    explicit FileDrop(std::function<void(const std::vector<std::string>&)> take) : m_take(std::move(take)) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override;

private:
    std::function<void(const std::vector<std::string>&)> m_take;
};

} // namespace KelRegistrationSupport
