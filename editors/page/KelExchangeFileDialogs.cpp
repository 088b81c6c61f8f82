/*
 * Asks the user for the files of the event exchange and hands the chosen path back as UTF-8. Each
 * public chooser fills a request with its filter, default extension and mode and passes it to
 * Choose, which adds the last folder, completes the answered name and stores its folder. Show gets
 * the answer from the process-wide hook when one is set and from a modal dialog otherwise, so both
 * kinds of answer go through the same completion.
 */
#include "editors/page/KelExchangeFileDialogs.h"

#include "app/settings/KelAppSettings.h"
#include "graphics/gui/KelObjectRegistrationUi.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

namespace {

constexpr const char* kEventFilter = "Event Files (*.evt)|*.evt|All Files (*.*)|*.*";
constexpr const char* kCsvFilter = "Event Csv Files (*.csv)|*.csv|All Files (*.*)|*.*";

KelExchangeFileHook g_hook;

std::string Show(wxWindow* parent, const KelExchangeFileRequest& request)
{
    if (g_hook) {
        return g_hook(request);
    }
    // The conditional binds last, so wxFD_FILE_MUST_EXIST belongs to the open style only.
    long style = request.save ? wxFD_SAVE : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (request.overwritePrompt) {
        style |= wxFD_OVERWRITE_PROMPT;
    }
    wxFileDialog dialog(parent, wxFileSelectorPromptStr, request.folder, request.fileName, request.filter,
                        style);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
}

bool Choose(wxWindow* parent, KelAppSettings* settings, KelExchangeFileRequest request, std::string& path)
{
    if (settings) {
        request.folder = wxString::FromUTF8(settings->GetLastFolder());
    }
    std::string chosen = Show(parent, request);
    // An empty answer means Cancel: path and the stored last folder keep their values.
    if (chosen.empty()) {
        return false;
    }
    wxFileName name(wxString::FromUTF8(chosen));
    // Only a name to save is completed: with "evt" as the default, "song" becomes "song.evt",
    // while "song.txt" keeps its extension.
    if (request.save && !name.HasExt()) {
        name.SetExt(request.defaultExtension);
        chosen = name.GetFullPath().utf8_string();
    }
    if (settings) {
        settings->SetLastFolder(name.GetPath().utf8_string());
    }
    path = chosen;
    return true;
}

KelExchangeFileRequest Request(bool save, const char* filter, const char* extension)
{
    KelExchangeFileRequest request;
    request.save = save;
    request.filter = filter;
    request.defaultExtension = extension;
    request.fileName = wxString("*.") + extension;
    return request;
}

} // namespace

KelExchangeFileHook KelSetExchangeFileHook(KelExchangeFileHook hook)
{
    // The swap leaves the earlier hook in the parameter, so a caller can put it back later.
    // Setting an empty hook brings the real dialog back.
    std::swap(g_hook, hook);
    return hook;
}

bool KelChooseEventFile(wxWindow* parent, KelAppSettings* settings, std::string& path)
{
    return Choose(parent, settings, Request(false, kEventFilter, "evt"), path);
}

bool KelChooseEventFileToSave(wxWindow* parent, KelAppSettings* settings, std::string& path)
{
    KelExchangeFileRequest request = Request(true, kEventFilter, "evt");
    request.overwritePrompt = true;
    return Choose(parent, settings, request, path);
}

bool KelChooseCsvFileToSave(wxWindow* parent, KelAppSettings* settings, std::string& path)
{
    // The export itself asks before it replaces a file or its folder.
    return Choose(parent, settings, Request(true, kCsvFilter, "csv"), path);
}

bool KelChooseCsvFileToOpen(wxWindow* parent, KelAppSettings* settings, std::string& path)
{
    return Choose(parent, settings, Request(false, kCsvFilter, "csv"), path);
}

bool KelChooseObjectFile(wxWindow* parent, KelAppSettings* settings, int edition, bool image,
                         std::string& path)
{
    // Filled here rather than by Request, so the file name starts empty instead of as a pattern
    // such as "*.evt".
    KelExchangeFileRequest request;
    request.filter = image ? KelImageFileFilter(edition) : KelBitmapFileFilter();
    request.defaultExtension = image ? "png" : "bmp";
    return Choose(parent, settings, request, path);
}
