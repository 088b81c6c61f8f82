/*
 * Lists the controller's terminals in a sortable list and opens the emulator window of the chosen
 * one. A row carries its terminal's position in the controller as item data, and sorting,
 * selecting and opening go through that number, so they work in whatever order the rows stand. A
 * sort loses the selection, so the selected positions are worked out apart from the rows and
 * applied again afterwards. m_mode picks both the comparison and the header image, and is read
 * from the settings at the start and written back at the end. Opening records the rows in m_result
 * before the dialog closes.
 */
#include "terminal/emulator/ui/KelEmulatorWindowDlg.h"

#include "app/settings/KelAppSettings.h"
#include "terminal/config/KelTerminalList.h"
#include "terminal/config/ui/KelTerminalListDlg.h"
#include "terminal/emulator/KelEmulatorController.h"
#include "terminal/emulator/ui/KelEmulatorFrame.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {

constexpr char kSection[] = "Emulator";
constexpr char kSortKey[] = "list sort";

} // namespace

KelEmulatorWindowDlg::KelEmulatorWindowDlg(wxWindow* parent, KelAppSettings& settings,
                                           KelEmulatorController& controller,
                                           std::vector<std::string> presets)
    : KelDialog(parent, kDialogId, "Emulator Window"), m_settings(settings), m_controller(controller),
      m_presets(std::move(presets)), m_images(65, 13, true, 5)
{
    // The stored number may lie outside the known modes, and it is used as an image index too, so
    // it is clamped first.
    m_mode = KelClampTerminalSortOrder(m_settings.ReadIniInt(kSection, kSortKey, kKelTerminalSortNone));
    // Images are added in mode order, which lets ShowHeaderImage use m_mode directly as the index.
    for (int order = 0; order <= kKelTerminalSortNone; ++order) {
        m_images.Add(KelTerminalHeaderImage(order));
    }

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxListCtrl(this, kListId, wxDefaultPosition, wxSize(330, 300),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    // SetImageList does not take ownership; the list stays a member of the dialog.
    m_list->SetImageList(&m_images, wxIMAGE_LIST_SMALL);
    m_list->InsertColumn(0, "  Terminal Name  ", wxLIST_FORMAT_LEFT, 310);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    m_open = new wxButton(this, kOpenId, "Open");
    m_open->SetDefault();
    buttons->Add(m_open, 0, wxEXPAND | wxTOP, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND | wxTOP, 6);
    // The dialog's OK stays hidden: "Open" ends it.
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->Hide();
    buttons->Add(ok);
    sizer->Add(buttons, 0, wxRIGHT, 8);
    SetSizerAndFit(sizer);

    m_open->Enable(false);
    FillRows();
    ShowHeaderImage();
    SortRows();
    // After the sort: the list's sort forgets which rows were selected.
    std::vector<int> presetRows;
    for (int i = 0; i < m_controller.CountTerminals(); ++i) {
        // Presets are matched by file path and kept as positions, not rows, so the sort does not
        // matter to them. A preset path with no terminal is ignored.
        const std::string& path = m_controller.GetTerminalAt(i)->path;
        if (std::find(m_presets.begin(), m_presets.end(), path) != m_presets.end()) {
            presetRows.push_back(i);
        }
    }
    SelectPositions(presetRows);
    m_open->Enable(!presetRows.empty());
    m_controller.SetWindowDialogOpen(true);

    // Bound after the presets are selected, so selecting them runs none of these handlers and the
    // state given to "Open" above stands.
    m_open->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOpen(); });
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnOpen(); });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateOpenButton(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateOpenButton(); });
    m_list->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent&) { OnHeaderClick(); });
    Bind(wxEVT_KEL_EMULATOR_WINDOW_CLOSED, [this](wxCommandEvent&) { UpdateOpenButton(); });
}

KelEmulatorWindowDlg::~KelEmulatorWindowDlg()
{
    // The window and the object go together here.
    m_settings.WriteIniInt(kSection, kSortKey, m_mode);
    m_controller.SetWindowDialogOpen(false);
}

void KelEmulatorWindowDlg::FillRows()
{
    m_list->DeleteAllItems();
    for (int i = 0; i < m_controller.CountTerminals(); ++i) {
        const KelTerminalEntry* entry = m_controller.GetTerminalAt(i);
        const long row = m_list->InsertItem(i, wxString::FromUTF8(entry->GetTerminalName()));
        // Row numbers change with each sort; this position does not, and GetTerminalAt turns it
        // back into the entry.
        m_list->SetItemData(row, i);
    }
}

void KelEmulatorWindowDlg::SelectPositions(const std::vector<int>& positions)
{
    // Only adds selection: a row whose position is not in the list is left as it is.
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        if (std::find(positions.begin(), positions.end(), PositionAtRow(row)) != positions.end()) {
            m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        }
    }
}

std::vector<int> KelEmulatorWindowDlg::SelectedPositions() const
{
    std::vector<int> positions;
    // The search starts at -1, before the first row, and GetNextItem returns -1 when no selected
    // row is left.
    for (long row = -1; (row = m_list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;) {
        positions.push_back(PositionAtRow(static_cast<int>(row)));
    }
    return positions;
}

int KelEmulatorWindowDlg::PositionAtRow(int row) const
{
    // A row of -1, which SelectedRow gives when nothing is selected, comes back as -1, and the
    // callers then test the entry for null.
    return row >= 0 && row < m_list->GetItemCount() ? static_cast<int>(m_list->GetItemData(row)) : -1;
}

void KelEmulatorWindowDlg::SortRows()
{
    // The sort callback gets a single integer, so the controller and mode travel as a pointer to
    // this struct. It may live on the stack because SortItems is done with it on return.
    struct Key {
        KelEmulatorController* controller;
        int mode;
    };
    const auto compare = [](wxIntPtr a, wxIntPtr b, wxIntPtr data) -> int {
        const Key& key = *reinterpret_cast<const Key*>(data);
        const KelTerminalEntry* ea = key.controller->GetTerminalAt(static_cast<int>(a));
        const KelTerminalEntry* eb = key.controller->GetTerminalAt(static_cast<int>(b));
        if (ea == nullptr || eb == nullptr) {
            return 0;
        }
        const int c = KelCompareTerminalRows(ea->GetTerminalName(), ea->path, eb->GetTerminalName(), eb->path,
                                             key.mode);
        // Mode 4 is list position; ties keep list order.
        return c != 0 ? c : (a < b ? -1 : a > b ? 1 : 0);
    };
    // By name first, then by the mode (the second sort keeps the first's order among equals).
    Key byName{&m_controller, 0};
    m_list->SortItems(compare, reinterpret_cast<wxIntPtr>(&byName));
    if (m_mode != 0) {
        Key byMode{&m_controller, m_mode};
        m_list->SortItems(compare, reinterpret_cast<wxIntPtr>(&byMode));
    }
}

void KelEmulatorWindowDlg::ShowHeaderImage()
{
    wxListItem column;
    // Only image and alignment are in the mask, so the column's title and width stay as they were
    // inserted.
    column.SetMask(wxLIST_MASK_IMAGE | wxLIST_MASK_FORMAT);
    column.SetImage(m_mode);
    column.SetAlign(wxLIST_FORMAT_LEFT);
    m_list->SetColumn(0, column);
}

void KelEmulatorWindowDlg::OnHeaderClick()
{
    m_mode = KelNextTerminalSortOrder(m_mode);
    // Taken before SortRows, which loses the selection, and kept as positions: a terminal chosen
    // in row 0 is selected again even if it now stands in row 5.
    const std::vector<int> selected = SelectedPositions();
    ShowHeaderImage();
    SortRows();
    SelectPositions(selected);
}

int KelEmulatorWindowDlg::SelectedRow() const
{
    return static_cast<int>(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void KelEmulatorWindowDlg::UpdateOpenButton()
{
    // With nothing selected the position is -1, the entry is null and "Open" is disabled.
    const KelTerminalEntry* entry = m_controller.GetTerminalAt(PositionAtRow(SelectedRow()));
    m_open->Enable(entry != nullptr && !entry->IsWindowShown());
}

void KelEmulatorWindowDlg::OnOpen()
{
    KelTerminalEntry* entry = m_controller.GetTerminalAt(PositionAtRow(SelectedRow()));
    // A terminal whose window already shows is not opened again, but the rows are still recorded
    // and the dialog still ends with OK.
    if (entry != nullptr && !entry->IsWindowShown()) {
        m_controller.OpenEmulatorWindow(entry, true);
        m_open->Enable(false);
        m_list->SetFocus();
    }
    // Emptied first, so a second call does not add to the earlier rows. One entry per row follows,
    // in the order shown, including the rows that are not selected.
    m_result.clear();
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        m_result.push_back({PositionAtRow(row), m_list->GetItemState(row, wxLIST_STATE_SELECTED) != 0});
    }
    // EndModal is valid only during ShowModal; otherwise just the return code is set and the
    // dialog stays open.
    if (IsModal()) {
        EndModal(wxID_OK);
    } else {
        SetReturnCode(wxID_OK);
    }
}
