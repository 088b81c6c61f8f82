// The dialog "Audio Registration" (4129): registers, replaces, deletes and edits audio items in a working
// copy of the document's audio table, in an owner-drawn list of 96-pixel rows.
#include "app/base/KelDialog.h"
#include "app/base/KelMessageBox.h"
#include "core/KelDataRoot.h"
#include "core/KelPlayMode.h"
#include "core/accessor/KelDataAccessor.h"
#include "graphics/gui/KelObjectListCtrl.h"
#include "resources/strings/KelStrings.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelSoundParts.h"
#include "sound/pagerules/KelSoundPageRules.h"
#include "sound/score/KelScoreTrack.h"
#include "sound/score/KelScoreTrackProcessor.h"
#include "views/sound/pages/KelRegistrationSupport.h"
#include "views/sound/pages/KelSoundPageArt.h"
#include "views/sound/pages/KelSoundPagesUi.h"

#include <wx/button.h>
#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/vlbox.h>

namespace {

namespace Ids = KelSoundPageIds;
namespace Rules = KelSoundPageRules;
namespace Support = KelRegistrationSupport;

constexpr std::uint32_t kCaptionDesignation = 15;
constexpr std::uint32_t kMsgTableFull = 25065;
constexpr std::uint32_t kMsgNoMemory = 25028;
constexpr std::uint32_t kMsgAudioUsed = 20015;
constexpr int kRowHeight = 96;

const char* const kFilter = "Audio Files ( *.wav, *.aif, *.aiff )|*.wav;*.aif;*.aiff|All Files ( *.* )|*.*";

// A 15 x 15 cell of the mark strip.
wxBitmap Mark(int x)
{
    // wxBitmap is converted because the cell is cut with wxImage's GetSubImage. The dialog does
    // this once for each mark and keeps the bitmaps for its rows.
    const wxImage strip = KelSoundPageArt::MarkStrip().ConvertToImage();
    return wxBitmap(strip.GetSubImage(wxRect(x, 0, KelSoundPageArt::kMarkSize, KelSoundPageArt::kMarkSize)));
}

// Shows the filled slots of the audio table as rows. Rows and slots differ as soon as a slot is
// empty, so each action goes from the selected row through m_slots to a slot, changes m_table, and
// calls Fill to rebuild the rows, restore the selection and set the buttons. Changes go straight
// into the caller's table, even when the dialog is cancelled later; whether they count is told by
// the result's ok, which Finish sets.
class KelAudioRegistrationDlg : public KelDialog {
public:
    // The working table is held by reference and must outlive the dialog.
    KelAudioRegistrationDlg(const KelRegistrationRequest& request, KelAudioWaveTable& working)
        : KelDialog(request.parent, Ids::kAudioRegistration, "Audio Registration", wxDefaultPosition,
                    wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          m_request(request), m_table(working), m_selected(request.selected),
          m_usedMark(Mark(KelSoundPageArt::kMarkUsedX)), m_unusedMark(Mark(KelSoundPageArt::kMarkUnusedX)),
          m_font(wxFontInfo(wxSize(0, 16)).Family(wxFONTFAMILY_TELETYPE))
    {
        m_list = new KelObjectListCtrl(
            this, Ids::kAudioList, {{"", 30}, {"ID", 60}, {"File Name", 150}, {"Information", 315}},
            kRowHeight,
            [this](wxDC& dc, const wxRect& rect, std::size_t index, bool selected) {
                DrawRow(dc, rect, index, selected);
            },
            request.captionMode == 1);
        // The four columns add up to 555 pixels, which fits in 560; the height leaves room for
        // four rows and 24 pixels more.
        m_list->SetMinSize(wxSize(560, 4 * kRowHeight + 24));
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        const std::pair<int, const char*> labels[] = {{Ids::kAudioRegister, "Registration"},
                                                      {Ids::kAudioReplace, "Replace"},
                                                      {Ids::kAudioDelete, "Delete"},
                                                      {Ids::kAudioEdit, "Edit"},
                                                      {wxID_OK, "OK"},
                                                      {wxID_CANCEL, "Cancel"}};
        for (const auto& [id, label] : labels) {
            auto* button = new wxButton(this, id, label);
            buttons->Add(button, 0, wxRIGHT, 3);
            if (id == wxID_OK) {
                button->SetDefault();
            }
        }
        auto* all = new wxBoxSizer(wxVERTICAL);
        all->Add(m_list, 1, wxEXPAND | wxALL, 8);
        all->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
        // Also makes the fitted size the minimum, so the resizable dialog cannot be shrunk below
        // its list and buttons.
        SetSizerAndFit(all);
        CentreOnParent();

        SetIcon(KelSoundPageArt::SmallIcon(Ids::kIconAudio));
        if (request.captionMode == 1) {
            SetTitle(wxString::FromUTF8(KelLoadString(kCaptionDesignation)));
        }
        // The window takes ownership of the drop target and deletes it, so the captured this stays
        // valid for as long as the target can be called.
        SetDropTarget(new Support::FileDrop([this](const std::vector<std::string>& paths) {
            Raise();
            RegisterFiles(paths);
        }));

        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { OnRegistration(); }, Ids::kAudioRegister);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { OnReplace(); }, Ids::kAudioReplace);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, Ids::kAudioDelete);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); }, Ids::kAudioEdit);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(true); }, wxID_OK);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(false); }, wxID_CANCEL);
        // Closing the window counts as Cancel. The event is not skipped, so the default close
        // handling does not run as well.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(false); });
        Bind(
            wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); }, Ids::kAudioList);
        // A double click can arrive with no row selected, and then it does nothing.
        m_list->GetRowsWindow()->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
            if (m_list->GetFirstSelected() >= 0) {
                OnEdit();
            }
        });
        m_list->GetRowsWindow()->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_DELETE) {
                // The key reaches OnDelete whatever the state of the Delete button; OnDelete tests
                // each slot itself. The event ends here, while other keys go on to the list.
                OnDelete();
                return;
            }
            event.Skip();
        });

        // Must stay last: it uses m_list and, through UpdateButtons, looks up the buttons by id
        // and uses them without a null test.
        Fill();
    }

    const KelRegistrationResult& GetResult() const { return m_result; }
    void CancelIfOpen()
    {
        // Covers a modal loop that ended without passing through Finish: the result then becomes a
        // cancelled one with no slot selected. After a normal end it does nothing.
        if (!m_finished) {
            Finish(false);
        }
    }

private:
    // Gives null for a row of -1 or one past the end, so callers can pass GetFirstSelected()
    // unchecked. The item stays in the table; the pointer is not the caller's to delete.
    KelAudioWave* ItemAtRow(int row) const
    {
        return row >= 0 && row < static_cast<int>(m_slots.size()) ? m_table.GetAt(m_slots[row]) : nullptr;
    }

    bool IsUsed(int slot) const
    {
        // Asks the document, not the working table. Without a document, or for slot -1 when
        // nothing is selected, the answer is false.
        return m_request.root != nullptr && slot >= 0 &&
               KelDataAccessor(*m_request.root).IsAudioDataUsed(slot);
    }

    void DrawRow(wxDC& dc, const wxRect& rect, std::size_t index, bool selected)
    {
        // Fill changes m_slots before it tells the list the new row count, so the list may still
        // hold a larger count than there are slots.
        if (index >= m_slots.size()) {
            return;
        }
        const int slot = m_slots[index];
        const KelAudioWave* item = m_table.GetAt(slot);
        const wxColour back =
            wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW);
        const wxColour text =
            wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT);
        dc.SetBrush(wxBrush(back));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rect);
        dc.SetPen(wxPen(wxColour(0xA0, 0xA0, 0xA0)));
        // The + 1 is there because DrawLine leaves out the end point; without it the last pixel of
        // the separator would be missing.
        dc.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetRight() + 1, rect.GetBottom());
        dc.SetFont(m_font);
        dc.SetTextForeground(text);
        int x = rect.GetLeft();
        const int widths[4] = {m_list->GetColumnWidth(0), m_list->GetColumnWidth(1),
                               m_list->GetColumnWidth(2), m_list->GetColumnWidth(3)};
        // The mark, centred in its cell.
        const int markX = IsUsed(slot) ? KelSoundPageArt::kMarkUsedX : KelSoundPageArt::kMarkUnusedX;
        const wxBitmap& mark = markX == KelSoundPageArt::kMarkUsedX ? m_usedMark : m_unusedMark;
        // A 15 pixel mark in a column 30 wide and a row 96 high is set in by 7 and 40 pixels.
        dc.DrawBitmap(mark, x + (widths[0] - KelSoundPageArt::kMarkSize) / 2,
                      rect.GetTop() + (rect.GetHeight() - KelSoundPageArt::kMarkSize) / 2, true);
        x += widths[0];
        const wxString cells[3] = {wxString::Format("%d", slot),
                                   item ? wxString::FromUTF8(item->GetName()) : "",
                                   item ? wxString::FromUTF8(Rules::WaveInformationText(*item)) : ""};
        // Column 0 holds the mark, so the texts start at column 1 and cells is read one lower.
        for (int column = 1; column < 4; ++column) {
            // Four pixels stay free on each side: a column of 150 leaves 142 for text. One dragged
            // narrower than 8 would give a negative width, which is held at 0.
            const wxRect cell(x + 4, rect.GetTop() + 2, std::max(0, widths[column] - 8),
                              rect.GetHeight() - 4);
            dc.SetClippingRegion(cell);
            dc.DrawLabel(cells[column - 1], cell,
                         column == 3 ? wxALIGN_LEFT | wxALIGN_TOP : wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
            // Clipping regions in a wxDC intersect, so without this the next cell would be clipped
            // to its overlap with this one and show nothing.
            dc.DestroyClippingRegion();
            x += widths[column];
        }
    }

    // Rebuilds the rows from the table and selects the row of m_selected. With slots 0, 2 and 5
    // filled and m_selected at 5, m_slots becomes {0, 2, 5} and row 2 is selected. If that slot is
    // now empty, no row is selected and m_selected falls back to -1.
    void Fill()
    {
        m_slots.clear();
        int selectRow = -1;
        for (int slot = 0; slot < KelAudioWaveTable::kSlotCount; ++slot) {
            if (m_table.GetAt(slot) != nullptr) {
                if (slot == m_selected) {
                    selectRow = static_cast<int>(m_slots.size());
                }
                m_slots.push_back(slot);
            }
        }
        // The count goes first, so that a row just added exists by the time it is selected.
        m_list->SetRowCount(m_slots.size());
        m_list->SelectOnly(selectRow);
        if (selectRow < 0) {
            m_selected = -1;
        }
        m_list->RefreshRows();
        UpdateButtons();
    }

    // Besides enabling the buttons, this copies the first selected slot into m_selected. An empty
    // selection leaves m_selected as it was, which lets the next Fill bring the old selection
    // back.
    void UpdateButtons()
    {
        const std::vector<std::size_t> rows = m_list->GetSelections();
        int firstSlot = -1;
        if (!rows.empty() && rows.front() < m_slots.size()) {
            firstSlot = m_slots[rows.front()];
            m_selected = firstSlot;
        }
        // With nothing selected firstSlot is -1, which IsUsed answers with false. Registration is
        // judged by whether the table has a free slot, the other inputs by the selection.
        const Rules::WaveButtons b =
            Rules::WaveRegistrationButtons(m_table.FindFreeSlot() >= 0, static_cast<int>(rows.size()),
                                           m_request.selectionRequired, IsUsed(firstSlot));
        const std::pair<int, bool> states[] = {{Ids::kAudioRegister, b.registration},
                                               {Ids::kAudioReplace, b.replace},
                                               {Ids::kAudioDelete, b.remove},
                                               {Ids::kAudioEdit, b.edit},
                                               {wxID_OK, b.ok}};
        for (const auto& [id, on] : states) {
            FindWindow(id)->Enable(on);
        }
    }

    // Picks the mode for loading a newly registered file from the current play mode and the score
    // track formats in the document; false when there is no document.
    bool LoadMode() const
    {
        if (m_request.root == nullptr) {
            return false;
        }
        KelDataAccessor accessor(*m_request.root);
        return Rules::WaveLoadMode(KelGetCurrentPlayMode(), accessor.HasScoreTrackFormat7(),
                                   accessor.HasScoreTrackFormat6());
    }

    bool HasFormat7() const
    {
        return m_request.root != nullptr && KelDataAccessor(*m_request.root).HasScoreTrackFormat7();
    }

    bool RegisterFile(const std::string& path)
    {
        // The nothrow form gives null instead of throwing, so running out of memory ends in a
        // message and not in an exception.
        std::unique_ptr<KelAudioWave> item(new (std::nothrow) KelAudioWave);
        if (!item) {
            KelMessageBox::ShowId(kMsgNoMemory, KelMsgIcon::Error);
            return false;
        }
        if (!item->LoadFile(path, LoadMode())) {
            return false;
        }
        // Set after loading, so a new item starts with these pan settings whatever LoadFile left
        // in it.
        item->SetPanMode(0);
        item->SetPanValue(64);
        const int slot = m_table.Add(item);
        if (slot < 0) {
            KelMessageBox::ShowId(kMsgTableFull, KelMsgIcon::Warning);
            return false;
        }
        // Set before Fill, which then selects the new item's row.
        m_selected = slot;
        Fill();
        return true;
    }

    // Stops at the first file that fails, but keeps those before it: if the second of three cannot
    // be loaded, the first stays registered and the third is not tried.
    void RegisterFiles(const std::vector<std::string>& paths)
    {
        Support::Owning(this, [&] {
            for (const std::string& path : paths) {
                if (!RegisterFile(path)) {
                    break;
                }
            }
        });
        UpdateButtons();
    }

    KelObjectFileRequest FileRequest(bool multiple) const
    {
        KelObjectFileRequest request;
        request.multiple = multiple;
        request.filter = kFilter;
        request.defaultExtension = "wav";
        request.folder = wxString::FromUTF8(Support::LastFolder());
        return request;
    }

    void OnRegistration()
    {
        const std::vector<std::string> paths = Support::ChooseFiles(this, FileRequest(true));
        // With no file chosen, the remembered folder stays as it was.
        if (paths.empty()) {
            return;
        }
        Support::RememberFolder(paths.front());
        RegisterFiles(paths);
    }

    void OnReplace()
    {
        KelAudioWave* selected = ItemAtRow(m_list->GetFirstSelected());
        if (selected == nullptr) {
            return;
        }
        const std::vector<std::string> paths = Support::ChooseFiles(this, FileRequest(false));
        if (paths.empty()) {
            return;
        }
        Support::RememberFolder(paths.front());
        Support::Owning(this, [&] {
            // Loading goes into a copy, so a file that fails to load leaves the registered item as
            // it was.
            KelAudioWave copy(*selected);
            if (!copy.LoadFile(paths.front(), HasFormat7())) {
                return;
            }
            // The slot and the pan setting stay.
            copy.SetPanMode(selected->GetPanMode());
            // Has to read from the old item before the assignment below overwrites it. Assigning
            // through the pointer changes the item in place, which is why its slot number holds.
            copy.SetPanValue(selected->GetPanValue());
            *selected = copy;
            m_result.modified = true;
            Fill();
        });
    }

    // Removes the selected items the document does not use. A used one brings up a message and
    // stays, and the loop goes on with the rest.
    void OnDelete()
    {
        // Rows are turned into slot numbers first; emptying a slot does not shift the others, so
        // the numbers hold through the whole loop.
        const std::vector<std::size_t> rows = m_list->GetSelections();
        std::vector<int> slots;
        for (std::size_t row : rows) {
            if (row < m_slots.size()) {
                slots.push_back(m_slots[row]);
            }
        }
        Support::Owning(this, [&] {
            for (int slot : slots) {
                if (IsUsed(slot)) {
                    KelMessageBox::ShowId(kMsgAudioUsed, KelMsgIcon::Warning);
                } else {
                    m_table.SetAt(slot, nullptr);
                }
            }
        });
        // Clears the selection, but m_selected keeps its slot: if that item was refused, Fill
        // selects it again, and if it was deleted, no row is selected.
        m_list->SelectOnly(-1);
        Fill();
        // Fill has just set the state of OK. A disabled button cannot take the focus, so Cancel
        // gets it then.
        wxWindow* ok = FindWindow(wxID_OK);
        (ok->IsEnabled() ? ok : FindWindow(wxID_CANCEL))->SetFocus();
    }

    void OnEdit()
    {
        KelAudioWave* selected = ItemAtRow(m_list->GetFirstSelected());
        if (selected == nullptr) {
            return;
        }
        // The edit works on these local values, so leaving it without confirming changes nothing
        // in the item.
        int mode = selected->GetPanMode();
        int value = selected->GetPanValue();
        if (!KelRunWaveInformationEdit(this, mode, value)) {
            return;
        }
        selected->SetPanMode(mode);
        selected->SetPanValue(value);
        m_result.modified = true;
        Fill();
    }

    // The one way out for OK, Cancel and the close box. The result holds a slot number, not a row,
    // and -1 after Cancel or with nothing selected.
    void Finish(bool ok)
    {
        m_finished = true;
        m_result.ok = ok;
        const int row = m_list->GetFirstSelected();
        m_result.selected = ok && row >= 0 && row < static_cast<int>(m_slots.size()) ? m_slots[row] : -1;
        // EndModal may be called only while the modal loop runs; CancelIfOpen can get here after
        // it has ended.
        if (IsModal()) {
            EndModal(ok ? wxID_OK : wxID_CANCEL);
        }
    }

    KelRegistrationRequest m_request;
    KelAudioWaveTable& m_table;
    int m_selected;
    wxBitmap m_usedMark;
    wxBitmap m_unusedMark;
    wxFont m_font;
    // The slot shown in each row, in ascending order; valid until the next Fill.
    std::vector<int> m_slots;
    bool m_finished = false;
    KelRegistrationResult m_result;
    KelObjectListCtrl* m_list;
};

} // namespace

// Changes working in place, also when the user cancels, so the caller has to pass a copy and drop
// it unless the result is ok. The result is returned by value because the dialog is gone after the
// return.
KelRegistrationResult KelRunAudioRegistration(const KelRegistrationRequest& request,
                                              KelAudioWaveTable& working)
{
    KelAudioRegistrationDlg dialog(request, working);
    Support::RunModal(dialog);
    dialog.CancelIfOpen();
    return dialog.GetResult();
}

// Edits a copy of the document's table and takes it over only after OK. Pressing OK with nothing
// changed leaves the document unmarked.
void KelOpenAudioRegistration(wxWindow* parent, KelDataRoot& root)
{
    KelAudioWaveTable& table = KelAudioWaveTableOf(root);
    KelAudioWaveTable working(table);
    KelRegistrationRequest request;
    request.parent = parent;
    request.root = &root;
    const KelRegistrationResult result = KelRunAudioRegistration(request, working);
    if (!result.ok || table == working) {
        return;
    }
    // Must be worked out before the assignment below, after which the two tables no longer differ.
    const std::vector<int> changed = Rules::ChangedWaveSlots(table, working);
    table = working;
    if (auto* score = dynamic_cast<KelScoreTrack*>(root.FindTrackOfType(kKelTrackTypeScore));
        score != nullptr && !changed.empty()) {
        // Only the slots that changed are passed on, and only if the document has a score track;
        // the document is marked modified in either case.
        KelScoreTrackProcessor(*score).FitWaveEventLengths(&changed);
    }
    root.SetModified();
}
