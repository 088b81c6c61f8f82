#pragma once
// "KEL File Information": a modeless window of the main frame listing facts about the active document
// and part of its contents information. Closing hides it; the next command shows it again. It refreshes
// on activation, on resize and whenever its owner says the document changed.

#include <wx/dialog.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class KelAppSettings;
class KelDataRoot;
class wxListCtrl;
class wxStaticText;

// The active document as the window shows it; a null root shows an empty list.
struct KelFileInfoSource {
    KelDataRoot* root = nullptr;
    std::string path; // empty for a document never saved
    std::string title;
    std::int32_t playMode = 0;
};

class KelFileInfoDlg : public wxDialog {
public:
    static constexpr int kDialogId = 2048;
    static constexpr int kFileName = 3540;
    static constexpr int kList = 3683;
    static constexpr int kPropertyWidth = 160;
    static constexpr std::size_t kMaxCell = 1023;

    KelFileInfoDlg(wxWindow* parent, KelAppSettings* settings, std::function<KelFileInfoSource()> source);
    ~KelFileInfoDlg() override;

    // Rebuilds the list from the active document.
    void RefreshInfo();

    wxListCtrl* GetList() const { return m_list; }
    wxStaticText* GetFileNameText() const { return m_fileName; }

private:
    void ApplyPlacement();
    void SavePlacement();

    KelAppSettings* m_settings;
    std::function<KelFileInfoSource()> m_source;
    wxListCtrl* m_list = nullptr;
    wxStaticText* m_fileName = nullptr;
    wxString m_fileNameText;
    std::vector<std::pair<wxString, wxString>> m_rows;
};

// The command (40289): the window is made on the first call and shown and raised on every call; the
// caller keeps the pointer (the window lives as long as its parent).
KelFileInfoDlg* KelShowFileInfoDlg(KelFileInfoDlg*& window, wxWindow* parent, KelAppSettings* settings,
                                   std::function<KelFileInfoSource()> source);
