#pragma once
// The Object Registration dialog (3826) on a graphics track, modal, in registration mode (0) or in
// image (1) or bitmap (2) designation mode; with it the change-number dialogs. The window of the page
// pane, its conversion to display coordinates and the graphics track view's current time reach the
// drag of rows through KelObjectDropTarget, which the main window registers.
//
// Tests install hooks: one runs each modal dialog of this folder in place of ShowModal, one answers
// its file dialogs.

#include "graphics/KelObjectRegistration.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KelBitmapData;
class KelGraphicsTrack;
class KelImageData;
class wxDialog;
class wxWindow;

class KelObjectDropTarget {
public:
    virtual ~KelObjectDropTarget() = default;
    // The page pane (row 0, column 0); null when there is none.
    virtual wxWindow* GetPageWindow() = 0;
    // A point of the page pane's client area in the display's coordinates.
    virtual wxPoint ToDisplayPoint(const wxPoint& client) = 0;
    // The graphics track view's current time in milliseconds.
    virtual std::uint32_t GetCurrentTime() = 0;
};

// Null unregisters. The target must outlive the dialogs it serves.
void KelSetObjectDropTarget(KelObjectDropTarget* target);
KelObjectDropTarget* KelGetObjectDropTarget();

struct KelObjectRegistrationRequest {
    wxWindow* parent = nullptr;
    KelGraphicsTrack* track = nullptr;
    int mode = 0;
    int editionCode = 16;
    std::int32_t preselectedNumber = -1;
    // OK only while a row of the designated kind is selected; the main frame's command clears it.
    bool matchingRow = true;
    std::function<std::string()> getLastFolder;
    std::function<void(const std::string&)> setLastFolder;
};

struct KelObjectRegistrationResult {
    int answer = 0; // wxID_OK or wxID_CANCEL
    const KelImageData* image = nullptr;
    const KelBitmapData* bitmap = nullptr;
    // After OK: where each object the track had before went (KelObjectRegistration::GetRenumbering).
    std::vector<KelObjectRenumbering> renumbering;
};

// A request without its own last-folder functions takes these: the program's last folder, which the
// main window installs (null functions clear them).
void KelSetObjectLastFolder(std::function<std::string()> get, std::function<void(const std::string&)> set);

KelObjectRegistrationResult KelShowObjectRegistration(const KelObjectRegistrationRequest& request);

// The filters of the Open dialogs for one image file (by edition: three of them call JPEG optional)
// and for one bitmap file, without the trailing "||".
wxString KelImageFileFilter(int edition);
wxString KelBitmapFileFilter();

// A file dialog the folder would show.
struct KelObjectFileRequest {
    bool save = false;
    bool multiple = false;
    wxString filter; // without the trailing "||"
    wxString defaultExtension;
    wxString folder;
    wxString fileName;
};

using KelObjectModalHook = std::function<int(wxDialog& dialog)>;
// Answers the chosen paths; none for Cancel.
using KelObjectFileHook = std::function<std::vector<std::string>(const KelObjectFileRequest& request)>;
// Each answers the hook it replaced.
KelObjectModalHook KelSetObjectModalHook(KelObjectModalHook hook);
KelObjectFileHook KelSetObjectFileHook(KelObjectFileHook hook);

// Window ids of the Object Registration dialog, kept from its template.
namespace KelObjectRegistrationIds {
constexpr int kDialog = 3826;
constexpr int kList = 1124;
constexpr int kRegistration = 1009;
constexpr int kReplace = 3529;
constexpr int kExport = 3531;
constexpr int kChangeNumber = 3528;
constexpr int kDelete = 1189;
constexpr int kSort = 1190;
constexpr int kChangeObjectNumberDialog = 3828;
constexpr int kOldNumbers = 3824;
constexpr int kNewNumbers = 3825;
constexpr int kToUpper = 6;
constexpr int kToLower = 8;
constexpr int kChangeNumberButton = 9;
constexpr int kChangeNumberDialog = 3827;
constexpr int kNumberCombo = 3530;
} // namespace KelObjectRegistrationIds
