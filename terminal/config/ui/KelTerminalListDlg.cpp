/*
 * Lists the terminal files beside a sheet that edits one of them, the list's current terminal.
 * Picking a row only notes it and starts the timer; RunSwitch then validates the sheet, offers to
 * save the old terminal, makes the new one current and loads its pages. m_pendingSwitch marks the
 * span in which row reports are ignored, during a switch and while FillList rebuilds the rows. The
 * rows hold plain pointers to m_list's entries, so a reload, rescan or new order is followed by
 * FillList.
 */
#include "terminal/config/ui/KelTerminalListDlg.h"

#include "app/settings/KelAppSettings.h"
#include "core/KelDataRoot.h"
#include "core/KelEdition.h"
#include "core/accessor/KelDataAccessor.h"
#include "resources/strings/KelMessages.h"
#include "resources/strings/KelStrings.h"
#include "terminal/config/KelDisplayConfigPart.h"
#include "terminal/config/ui/KelTermInfoSheet.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/headerctrl.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <filesystem>

namespace {

constexpr int kListId = 3958;
constexpr int kSaveId = 1147;
constexpr int kLoadId = 1148;
constexpr int kSetId = 3681;
constexpr int kCloseId = 1;
constexpr char kSection[] = "Terminal";
constexpr char kSortKey[] = "list sort";

// Fonts, row height and text offsets all ask here, so the parts of a row stay in step.
bool SmallRows(std::int32_t edition)
{
    return edition == 16 || edition == 48 || edition == 64;
}

} // namespace

// Orders 0 and 1 read "name", 2 and 3 "modified"; an even order points the triangle up, an odd one
// down. Order 3 gives 3 % 2 = 1, so a downward triangle beside "modified". An order outside 0 to 3
// leaves the image fully transparent.
wxBitmap KelTerminalHeaderImage(int order)
{
    wxBitmap bitmap(65, 13);
    {
        // The inner block ends the DC's life before the mask is made: the bitmap must be out of
        // the DC before its pixels are read.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(0, 255, 0)));
        dc.Clear();
        if (order >= 0 && order < 4) {
            dc.SetPen(*wxBLACK_PEN);
            dc.SetBrush(*wxBLACK_BRUSH);
            const bool up = order % 2 == 0;
            const wxPoint triangle[3] = {up ? wxPoint(1, 10) : wxPoint(1, 3), up ? wxPoint(9, 10) : wxPoint(9, 3),
                                         up ? wxPoint(5, 3) : wxPoint(5, 10)};
            dc.DrawPolygon(3, triangle);
            dc.SetFont(wxFont(wxFontInfo(wxSize(0, 11))));
            dc.SetTextForeground(*wxBLACK);
            dc.DrawText(order < 2 ? "name" : "modified", 12, 0);
        }
    }
    bitmap.SetMask(new wxMask(bitmap, wxColour(0, 255, 0)));
    return bitmap;
}

// ---------------------------------------------------------------------------------------------------

KelTerminalRows::KelTerminalRows(wxWindow* parent, wxWindowID id, std::int32_t edition)
    : wxVListBox(parent, id, wxDefaultPosition, wxSize(220, 300), wxBORDER_SUNKEN), m_edition(edition)
{
    const bool small = SmallRows(edition);
    m_bold = wxFont(wxFontInfo(wxSize(0, small ? 12 : 14)).Bold());
    m_normal = wxFont(wxFontInfo(wxSize(0, small ? 10 : 12)));
}

// Takes the pointers but not the entries, which must live until the next SetRows. The item count
// has to follow the vector, because wxVListBox asks for rows by that count.
void KelTerminalRows::SetRows(std::vector<KelTerminalListEntry*> rows)
{
    m_rows = std::move(rows);
    SetItemCount(m_rows.size());
    Refresh();
}

KelTerminalListEntry* KelTerminalRows::EntryAt(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[static_cast<std::size_t>(row)] : nullptr;
}

int KelTerminalRows::RowHeight() const
{
    return SmallRows(m_edition) ? 33 : 37;
}

wxString KelTerminalRows::NameLine(const KelTerminalListEntry& entry)
{
    return wxString::FromUTF8(entry.config.GetName());
}

wxString KelTerminalRows::FileLine(const KelTerminalListEntry& entry)
{
    return " File name:  " + wxString::FromUTF8(std::filesystem::path(entry.path).filename().string());
}

wxCoord KelTerminalRows::OnMeasureItem(size_t) const
{
    return RowHeight();
}

void KelTerminalRows::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const
{
    const bool marked = IsSelected(n) || IsCurrent(n);
    const wxColour fill = wxSystemSettings::GetColour(marked ? wxSYS_COLOUR_ACTIVECAPTION : wxSYS_COLOUR_WINDOW);
    dc.SetBrush(wxBrush(fill));
    dc.SetPen(wxPen(fill));
    dc.DrawRectangle(rect);
}

void KelTerminalRows::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    const KelTerminalListEntry* entry = EntryAt(static_cast<int>(n));
    if (entry == nullptr) {
        return;
    }
    const bool small = SmallRows(m_edition);
    wxRect text = rect;
    if (text.width > 4) {
        text.Deflate(4, 0);
    }
    const int inset = small ? 2 : 3;
    if (text.height > inset) {
        text.Deflate(0, inset);
    }
    const bool marked = IsSelected(n) || IsCurrent(n);
    dc.SetTextForeground(wxSystemSettings::GetColour(marked ? wxSYS_COLOUR_CAPTIONTEXT : wxSYS_COLOUR_WINDOWTEXT));
    dc.SetFont(m_bold);
    dc.DrawText(NameLine(*entry), text.x, text.y);
    dc.SetFont(m_normal);
    // In a 37 pixel row the name starts at 3 and the file name at 3 + 19 = 22, so its 12 pixel
    // font ends near 34, inside the row.
    dc.DrawText(FileLine(*entry), text.x, text.y + (small ? 16 : 19));
    if (IsCurrent(n) && HasFocus()) {
        wxRect focus = rect;
        focus.Deflate(1);
        wxRendererNative::Get().DrawFocusRect(const_cast<KelTerminalRows*>(this), dc, focus);
    }
}

// ---------------------------------------------------------------------------------------------------

KelTerminalListDlg::KelTerminalListDlg(wxWindow* parent, KelAppSettings& settings, KelDataRoot& root)
    : KelDialog(parent, 1323, wxString::FromUTF8(KelLoadString(2111))), m_settings(settings), m_root(root),
      m_edition(KelGetCurrentEdition()), m_list(KelTerminalFolderOf(settings.GetEditionDir())), m_timer(this)
{
    m_order = KelClampTerminalSortOrder(m_settings.ReadIniInt(kSection, kSortKey, kKelTerminalSortNone));

    auto* left = new wxBoxSizer(wxVERTICAL);
    m_header = new wxHeaderCtrlSimple(this, wxID_ANY);
    m_rows = new KelTerminalRows(this, kListId, m_edition);
    left->Add(m_header, 0, wxEXPAND);
    left->Add(m_rows, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kSaveId, "Save"), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, kLoadId, "Load"), 0, wxRIGHT, 4);
    left->Add(buttons, 0, wxTOP, 6);
    m_setButton = new wxButton(this, kSetId, "Set to contents information");
    left->Add(m_setButton, 0, wxEXPAND | wxTOP, 4);

    m_sheet = new KelTermInfoSheetV5(this, 3680, settings.GetEditionDir(), m_edition);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(m_sheet, 1, wxEXPAND);
    right->Add(new wxButton(this, kCloseId, "Close"), 0, wxALIGN_RIGHT | wxTOP, 6);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 0, wxEXPAND | wxALL, 8);
    top->Add(right, 1, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    m_header->AppendColumn(wxHeaderColumnSimple("Terminal Name", m_rows->GetClientSize().GetWidth()));
    ShowHeaderImage();

    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RunSwitch(); });
    m_rows->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) { OnRowSelected(event.GetSelection()); });
    m_header->Bind(wxEVT_HEADER_CLICK, [this](wxHeaderCtrlEvent&) { OnHeaderClick(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, kSaveId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLoad(); }, kLoadId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetToContents(); }, kSetId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseDialog(); }, kCloseId);

    // A missing folder lists nothing, like an empty one.
    m_list.Reload();
    FillList();
    // SetSelection on a wxVListBox sends no event, so the first terminal is made current and
    // loaded by hand. Without a terminal file the sheet shows the document's own configuration and
    // no terminal is current.
    if (!m_list.Entries().empty()) {
        SelectRow(0);
        m_list.SetCurrent(m_rows->EntryAt(0));
        m_sheet->LoadPages(m_list.Current()->config);
    } else {
        m_sheet->LoadPages(KelDisplayConfigOf(m_root));
    }
    m_pendingSwitch = false;
    m_rows->SetFocus();
    UpdateSetButton();
}

// The sort order is stored here, however the dialog ends, so the settings object must outlive the
// dialog.
KelTerminalListDlg::~KelTerminalListDlg()
{
    m_settings.WriteIniInt(kSection, kSortKey, m_order);
    m_timer.Stop();
    m_pendingSwitch = false;
}

bool KelTerminalListDlg::IsSheetSaved() const
{
    return m_sheet->IsSaved();
}

void KelTerminalListDlg::ShowHeaderImage()
{
    wxHeaderColumnSimple column("Terminal Name", m_rows->GetClientSize().GetWidth());
    column.SetBitmap(KelTerminalHeaderImage(m_order));
    if (m_header->GetColumnCount() > 0) {
        m_header->DeleteColumn(0);
    }
    m_header->AppendColumn(column);
}

void KelTerminalListDlg::SelectRow(int row)
{
    m_rows->SetSelection(row);
}

// Rebuilds the rows in the present order while the current terminal stays selected. Its path is
// copied first and handed to LayOut, and Current is asked again afterwards for its new row. The
// flag keeps OnRowSelected from taking the rebuild for a user's choice.
void KelTerminalListDlg::FillList()
{
    const std::string keep = m_list.Current() != nullptr ? m_list.Current()->path : std::string();
    m_pendingSwitch = true;
    ShowHeaderImage();
    m_rows->SetRows(m_list.LayOut(m_order, keep));
    if (m_list.Current() != nullptr) {
        SelectRow(m_list.Current()->row);
    } else {
        m_rows->SetSelection(wxNOT_FOUND);
    }
    m_pendingSwitch = false;
}

void KelTerminalListDlg::UpdateSetButton()
{
    m_setButton->Enable(m_list.Current() != nullptr);
}

// With no current terminal the picked one becomes current at once, as there is nothing to save or
// leave; picking the current one again does nothing. Otherwise the row is noted for RunSwitch.
void KelTerminalListDlg::OnRowSelected(int row)
{
    KelTerminalListEntry* entry = m_rows->EntryAt(row);
    if (m_pendingSwitch || entry == nullptr) {
        return;
    }
    if (m_list.Current() == nullptr) {
        // The sheet keeps what it shows.
        m_list.SetCurrent(entry);
        UpdateSetButton();
        return;
    }
    if (entry == m_list.Current()) {
        return;
    }
    m_switchRow = row;
    m_pendingSwitch = true;
    m_timer.StartOnce(100);
}

// Needs a current terminal and a sheet that has passed Validate, which both callers see to. The
// sheet is written into a copy and compared with the file on disk, so the question comes only for
// a difference, and answering No leaves the entry's config as it was.
void KelTerminalListDlg::OfferToSaveCurrent()
{
    KelTerminalListEntry* current = m_list.Current();
    KelDisplayConfig edited = current->config;
    m_sheet->SaveToConfig(edited);
    if (!KelIsTerminalFileDifferent(current->path, edited)) {
        return;
    }
    if (KelMessageBoxId(9027, KelMsgIcon::Question, KelMsgButtons::YesNo) != kKelAnswerYes) {
        return;
    }
    m_sheet->SaveToConfig(current->config);
    std::string error;
    if (!KelWriteTerminalFile(current->path, current->config, error)) {
        // The old file stays: the terminal is not lost.
        KelMessageBoxText(error, KelMsgIcon::Error);
    }
}

// Carries out the noted switch; each way out clears m_pendingSwitch so that the list answers
// again.
void KelTerminalListDlg::RunSwitch()
{
    m_timer.Stop();
    KelTerminalListEntry* current = m_list.Current();
    KelTerminalListEntry* target = m_rows->EntryAt(m_switchRow);
    if (current == nullptr || target == nullptr) {
        m_pendingSwitch = false;
        return;
    }
    // An invalid sheet blocks the switch: the selection goes back to the terminal the sheet still
    // shows.
    if (!m_sheet->Validate()) {
        SelectRow(current->row);
        m_pendingSwitch = false;
        return;
    }
    // This must come before SetCurrent and LoadPages, since it saves the current terminal from the
    // sheet's contents. m_pendingSwitch is still set, so rows picked while the message box runs
    // its own event loop start no second switch.
    OfferToSaveCurrent();
    // Saving may have changed the name, which the old row draws from its config.
    m_rows->RefreshRow(static_cast<size_t>(current->row));
    m_list.SetCurrent(target);
    m_sheet->LoadPages(target->config);
    UpdateSetButton();
    m_pendingSwitch = false;
}

void KelTerminalListDlg::OnHeaderClick()
{
    m_order = KelNextTerminalSortOrder(m_order);
    FillList();
    UpdateSetButton();
}

// The rescan comes first so that a newly written file has an entry for SelectByPath to find;
// FillList then shows the new list. The rescan runs even when SaveAs returns an empty path.
void KelTerminalListDlg::OnSave()
{
    const std::string path = m_sheet->SaveAs();
    m_list.Rescan();
    if (!path.empty()) {
        m_list.SelectByPath(path);
    }
    FillList();
    UpdateSetButton();
}

void KelTerminalListDlg::OnLoad()
{
    m_sheet->LoadCommand();
    FillList();
    UpdateSetButton();
}

// Works from what the sheet shows, saved or not, and writes no terminal file. The sheet must
// validate, then the user must agree, and last the document's largest image is checked against the
// configuration.
void KelTerminalListDlg::OnSetToContents()
{
    if (!m_sheet->Validate()) {
        return;
    }
    KelDisplayConfig config;
    m_sheet->SaveToConfig(config);
    if (KelMessageBoxId(27006, KelMsgIcon::Question, KelMsgButtons::YesNo) != kKelAnswerYes) {
        return;
    }
    std::int32_t width = 0, height = 0;
    const bool anyImage = KelDataAccessor(m_root).GetMaxImageSize(width, height);
    // Zero lets the configuration through; otherwise the value is itself the id of the message to
    // show, and the document stays unchanged.
    if (const std::uint32_t refusal = KelCheckTerminalImages(config, anyImage, width, height); refusal != 0) {
        KelMessageBoxId(refusal, KelMsgIcon::Error);
        return;
    }
    KelApplyDisplayConfig(m_root, config);
}

bool KelTerminalListDlg::CloseDialog()
{
    // Without a current terminal there is no file to save to, so the sheet is not checked.
    if (m_list.Current() != nullptr) {
        if (!m_sheet->Validate()) {
            return false;
        }
        OfferToSaveCurrent();
    }
    m_sheet->SetSaved(true);
    // EndModal is valid only for a dialog run with ShowModal; one shown otherwise is just hidden.
    if (IsModal()) {
        EndModal(wxID_OK);
    } else {
        Hide();
    }
    return true;
}
