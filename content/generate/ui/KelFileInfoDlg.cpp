/*
 * Shows facts about the current document in a two-column list that keeps itself up to date.
 * RefreshInfo asks the source function for the document at each call, builds the rows anew and
 * refills the list only when they differ from m_rows; opening, activation and resizing lead to it.
 * An ordinary close only hides the window, and its placement is read from the settings on
 * construction and written back on destruction.
 */
#include "content/generate/ui/KelFileInfoDlg.h"

#include "app/mainframe/KelWindowPlacement.h"
#include "app/settings/KelAppSettings.h"
#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelAnsiText.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "graphics/KelGraphicsTrack.h"
#include "resources/strings/KelStrings.h"
#include "sound/KelAacData.h"
#include "sound/KelAacDataList.h"
#include "sound/KelSoundParts.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <utility>
#include <vector>

namespace {

constexpr const char* kInfoPlacementSection = "File Info dialog";
constexpr const char* kInfoPlacementKey = "Placement";

wxString Text(std::uint32_t id)
{
    return wxString::FromUTF8(KelLoadString(id));
}

wxString Indented(std::uint32_t id)
{
    return "    " + Text(id);
}

wxString SizeText(const KelSize& size)
{
    return wxString::FromUTF8(KelFormatString(33055, static_cast<int>(size.cx), static_cast<int>(size.cy)));
}

// The file name and extension of a path.
std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Null when no such track is found, as the cast passes a null pointer on; RefreshInfo then leaves
// out the two size rows.
const KelGraphicsTrack* FirstGraphicsTrack(const KelDataRoot& root)
{
    return dynamic_cast<const KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
}

} // namespace

KelFileInfoDlg::KelFileInfoDlg(wxWindow* parent, KelAppSettings* settings,
                               std::function<KelFileInfoSource()> source)
    : wxDialog(parent, kDialogId, "KEL File Information", wxDefaultPosition, wxSize(360, 300),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_settings(settings), m_source(std::move(source))
{
    m_fileName = new wxStaticText(this, kFileName, "File Name");
    m_list = new wxListCtrl(this, kList, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL);
    m_list->AppendColumn("Property", wxLIST_FORMAT_LEFT, kPropertyWidth);
    m_list->AppendColumn("Value", wxLIST_FORMAT_LEFT, 40);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(m_fileName, 0, wxALL, 6);
    all->Add(m_list, 1, wxEXPAND);
    SetSizer(all);

    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // A close that can be vetoed only hides the window, so the caller's pointer stays good for
        // KelShowFileInfoDlg to show it again; a forced close goes on to the default handling.
        if (event.CanVeto()) {
            event.Veto();
            Hide();
        } else {
            event.Skip();
        }
    });
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        if (event.GetActive()) {
            RefreshInfo();
        }
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // Layout runs first, since RefreshInfo sizes the value column from the list's new client
        // width.
        Layout();
        RefreshInfo();
    });
    // Escape would close the window and Ctrl+C beep; the list copies nothing.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
        const bool escape = event.GetKeyCode() == WXK_ESCAPE;
        const bool copy = event.ControlDown() && (event.GetKeyCode() == 'C' || event.GetKeyCode() == 3);
        if (!escape && !copy) {
            event.Skip();
        }
    });
    ApplyPlacement();
    RefreshInfo();
}

// Writes through m_settings, so a settings object that was passed in must outlive the window.
KelFileInfoDlg::~KelFileInfoDlg()
{
    SavePlacement();
}

void KelFileInfoDlg::ApplyPlacement()
{
    if (m_settings == nullptr) {
        return;
    }
    std::uint8_t bytes[KelWindowPlacement::kSize] = {};
    KelWindowPlacement placement;
    // Without a stored and readable placement the size given in the constructor stays.
    if (!m_settings->ReadIniStruct(kInfoPlacementSection, kInfoPlacementKey, bytes, sizeof bytes) ||
        !placement.FromBytes(bytes, sizeof bytes)) {
        return;
    }
    // The placement keeps edges while SetSize takes a width and height: left 100 and right 460
    // make a width of 360.
    SetSize(placement.left, placement.top, placement.right - placement.left,
            placement.bottom - placement.top);
    if (placement.showCmd == KelWindowPlacement::kShowMaximized) {
        Maximize();
    }
}

void KelFileInfoDlg::SavePlacement()
{
    if (m_settings == nullptr) {
        return;
    }
    const wxRect rect = GetRect();
    KelWindowPlacement placement;
    placement.showCmd = IsMaximized() ? KelWindowPlacement::kShowMaximized : KelWindowPlacement::kShowNormal;
    placement.left = rect.x;
    placement.top = rect.y;
    placement.right = rect.x + rect.width;
    placement.bottom = rect.y + rect.height;
    const auto out = placement.ToBytes();
    m_settings->WriteIniStruct(kInfoPlacementSection, kInfoPlacementKey, out.data(), out.size());
}

void KelFileInfoDlg::RefreshInfo()
{
    if (m_list == nullptr) {
        return;
    }
    // The value column takes what the property column leaves, less 4 pixels, and stops at 0 when
    // the window is very narrow.
    const int valueWidth = std::max(m_list->GetClientSize().x - kPropertyWidth - 4, 0);
    if (m_list->GetColumnWidth(1) != valueWidth) {
        m_list->SetColumnWidth(1, valueWidth);
    }
    std::vector<std::pair<wxString, wxString>> rows;
    // Cells are cut to kMaxCell characters before the comparison with m_rows, so a change beyond
    // the cut does not rebuild the list.
    const auto add = [&rows](const wxString& property, const wxString& value) {
        rows.emplace_back(property.Left(kMaxCell), value.Left(kMaxCell));
    };
    const KelFileInfoSource source = m_source ? m_source() : KelFileInfoSource{};
    m_fileNameText.clear();
    // Without a root the rows stay empty and the name blank, so the list is cleared below if it
    // held rows.
    if (source.root != nullptr) {
        const KelDataRoot& root = *source.root;
        KelContentsInfo info;
        KelGetContentsInfo(root, info);
        // A document without a path shows its title. Path and title are taken as UTF-8 as they
        // are, while the names and the song title stored in the document are converted from ANSI
        // first.
        m_fileNameText = wxString::FromUTF8(source.path.empty() ? source.title : FileNameOf(source.path));
        add(Text(33053), wxString::Format("%d", static_cast<int>(root.GetFileVersion())));
        const bool timesKept = root.GetFirstTimingFlag() != 0 && root.GetSecondTimingFlag() != 0;
        add(Text(33054), Text(timesKept ? 33052 : 33051));
        add(Text(33057), wxString::FromUTF8(KelAnsiToUtf8(info.importedFileName)));
        // The row with the AAC name appears only in play mode 1, and only when the list has a
        // first entry that is not null.
        if (source.playMode == 1) {
            const KelAacDataList* aac = KelFindAacDataList(root);
            if (aac != nullptr && aac->GetCount() > 0 && aac->GetAt(0) != nullptr) {
                add(Text(33075), wxString::FromUTF8(KelAnsiToUtf8(aac->GetAt(0)->GetName())));
            }
        }
        add(wxEmptyString, wxEmptyString);
        add(Text(33070), wxEmptyString);
        add(Indented(33071), wxString::FromUTF8(KelAnsiToUtf8(info.songTitle)));
        if (const KelGraphicsTrack* track = FirstGraphicsTrack(root)) {
            add(Indented(33069), SizeText(track->GetDisplaySize()));
            add(Indented(33056), SizeText(track->GetAreaSize()));
        }
    }
    m_fileName->SetLabel(m_fileNameText);
    // Activation and resizing come often and seldom change anything; a list rebuilt while it is being
    // shown is left unpainted, so only a change rebuilds it.
    if (rows == m_rows) {
        return;
    }
    m_rows = std::move(rows);
    m_list->DeleteAllItems();
    for (const auto& [property, value] : m_rows) {
        const long row = m_list->InsertItem(m_list->GetItemCount(), property);
        m_list->SetItem(row, 1, value);
    }
}

// The window is made once and kept through the caller's pointer; while that is set, later calls
// ignore parent, settings and source. RefreshInfo runs before Show so that a hidden window does
// not come back with old rows.
KelFileInfoDlg* KelShowFileInfoDlg(KelFileInfoDlg*& window, wxWindow* parent, KelAppSettings* settings,
                                   std::function<KelFileInfoSource()> source)
{
    if (window == nullptr) {
        window = new KelFileInfoDlg(parent, settings, std::move(source));
    }
    window->RefreshInfo();
    window->Show();
    window->Raise();
    return window;
}
