#pragma once
// The file dialogs of the event exchange: the Open and Save dialogs of event files and of event CSV
// files, and the Open dialog of an image or bitmap file that a CSV import misses. Each starts in the
// last folder used for files and stores the chosen file's folder back; a Save adds the default
// extension to a name without one. Tests answer them through a hook.

#include <wx/string.h>

#include <functional>
#include <string>

class KelAppSettings;
class wxWindow;

// What a dialog would show.
struct KelExchangeFileRequest {
    bool save = false;
    bool overwritePrompt = false;
    wxString filter; // without the trailing "||"
    wxString defaultExtension;
    wxString fileName;
    wxString folder;
};

// Answers the chosen path, empty for Cancel; answers the hook it replaced.
using KelExchangeFileHook = std::function<std::string(const KelExchangeFileRequest& request)>;
KelExchangeFileHook KelSetExchangeFileHook(KelExchangeFileHook hook);

// Each is true with the path chosen. Without settings no folder is given or kept.
bool KelChooseEventFile(wxWindow* parent, KelAppSettings* settings, std::string& path);
bool KelChooseEventFileToSave(wxWindow* parent, KelAppSettings* settings, std::string& path);
bool KelChooseCsvFileToSave(wxWindow* parent, KelAppSettings* settings, std::string& path);
bool KelChooseCsvFileToOpen(wxWindow* parent, KelAppSettings* settings, std::string& path);
bool KelChooseObjectFile(wxWindow* parent, KelAppSettings* settings, int edition, bool image,
                         std::string& path);
