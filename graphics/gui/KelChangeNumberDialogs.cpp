/*
 * Lets the user give objects new numbers and hands the changed pairs back to the caller.
 * KelRunChangeObjectNumber loads a KelObjectNumberPairs, and the main dialog edits that object
 * directly while two lists show its old and new numbers side by side. After an edit, ShowSelection
 * reads the selection, the texts and the button states back from the pairs, so the dialog keeps no
 * second copy of them. A small second dialog picks a number from 0 to 255. Nothing reaches the
 * caller's vectors before OK has passed the overlap check.
 */
#include "graphics/gui/KelChangeNumberDialogs.h"

#include "app/base/KelDialog.h"
#include "app/base/KelMessageBox.h"
#include "graphics/KelObjectNumberPairs.h"
#include "graphics/gui/KelObjectDialogRun.h"
#include "resources/strings/KelStrings.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/vlbox.h>

namespace {

namespace Ids = KelObjectRegistrationIds;
constexpr std::uint32_t kMsgNoNumbers = 25050;
// This id picks the text that is formatted with the overlapping number, and it is also passed to
// the message box.
constexpr std::uint32_t kMsgOverlapped = 3829;

// A list of number strings drawn by the list itself; its background is given by the dialog.
class KelNumberListBox : public wxVListBox {
public:
    KelNumberListBox(wxWindow* parent, wxWindowID id)
        : wxVListBox(parent, id, wxDefaultPosition, wxSize(48, 280))
    {
    }

    // Keeps the pointer, not a copy, so the vector must outlive the box and stay at the same
    // address. The row count is taken once here: a text changed in place needs just a repaint,
    // while a change in length needs another call. Null gives an empty list.
    void SetStrings(const std::vector<std::string>* strings)
    {
        m_strings = strings;
        SetItemCount(strings ? strings->size() : 0);
        Refresh();
    }
    // Stores the height without measuring the rows again, so call it before SetStrings.
    void SetItemHeight(int height) { m_itemHeight = height; }
    int GetItemHeight() const { return m_itemHeight; }

protected:
    // Fills the whole row rectangle before the text, which is why OnDrawBackground can be empty.
    // An unselected row takes the window's own background colour, so SetBackgroundColour on the
    // box is enough to tint it.
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override
    {
        const bool selected = IsSelected(n);
        dc.SetBrush(
            wxBrush(selected ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT) : GetBackgroundColour()));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rect);
        dc.SetTextForeground(
            wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
        // The item count was taken earlier than this paint, so the index is checked against the
        // vector as it is now; a row past its end is drawn blank.
        if (m_strings && n < m_strings->size()) {
            // Centred vertically: in a row 16 high, characters 12 high start 2 pixels down.
            dc.DrawText(wxString::FromUTF8((*m_strings)[n]), rect.x + 2,
                        rect.y + (rect.height - dc.GetCharHeight()) / 2);
        }
    }
    void OnDrawBackground(wxDC&, const wxRect&, size_t) const override {}
    wxCoord OnMeasureItem(size_t) const override { return m_itemHeight; }

    const std::vector<std::string>* m_strings = nullptr;
    int m_itemHeight = 16;
};

// The new numbers: its scrolling carries its partner's along.
class KelScrollLinkedListBox : public KelNumberListBox {
public:
    // Each of the eight scroll events reports one kind of movement; leaving one out would let the
    // partner stay behind after that movement.
    KelScrollLinkedListBox(wxWindow* parent, wxWindowID id) : KelNumberListBox(parent, id)
    {
        Bind(wxEVT_SCROLLWIN_TOP, &KelScrollLinkedListBox::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_BOTTOM, &KelScrollLinkedListBox::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_LINEUP, &KelScrollLinkedListBox::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_LINEDOWN, &KelScrollLinkedListBox::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_PAGEUP, &KelScrollLinkedListBox::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_PAGEDOWN, &KelScrollLinkedListBox::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_THUMBTRACK, &KelScrollLinkedListBox::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &KelScrollLinkedListBox::OnScroll, this);
    }
    // The partner is not owned and may be null, in which case this list scrolls alone. The link
    // runs one way: scrolling the partner does not move this list.
    void SetPartner(wxVListBox* partner) { m_partner = partner; }
    wxVListBox* GetPartner() const { return m_partner; }

private:
    void OnScroll(wxScrollWinEvent& event)
    {
        // Skipping lets wxVListBox do the scrolling itself. This handler runs before that, so the
        // first visible row is still the old one here; CallAfter reads it once the event has been
        // dealt with.
        event.Skip();
        CallAfter([this] {
            if (m_partner) {
                m_partner->ScrollToRow(GetVisibleRowsBegin());
            }
        });
    }

    wxVListBox* m_partner = nullptr;
};

class KelChangeNumberDlg : public KelDialog {
public:
    KelChangeNumberDlg(wxWindow* parent, int number)
        : KelDialog(parent, Ids::kChangeNumberDialog, "Change Number"), m_number(number)
    {
        m_combo = new wxChoice(this, Ids::kNumberCombo);
        // Index and number are the same in this list, so the selection below can be set by number.
        // A number outside 0 to 255, such as 256 or -1, leaves the choice empty.
        for (int i = 0; i < 256; ++i) {
            m_combo->Append(wxString::Format("%d", i));
        }
        m_combo->SetSelection(number >= 0 && number < 256 ? number : wxNOT_FOUND);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, "New number"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        row->Add(m_combo, 0);
        auto* all = new wxBoxSizer(wxVERTICAL);
        all->Add(row, 0, wxALL, 12);
        all->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_CENTER | wxALL, 10);
        SetSizerAndFit(all);
        CentreOnParent();
    }
    // Called by wxDialog when OK is pressed. With nothing chosen, m_number keeps the value given
    // to the constructor, which OnChangeNumber then sees as no change.
    bool TransferDataFromWindow() override
    {
        if (!m_combo->GetStringSelection().empty()) {
            m_number = wxAtoi(m_combo->GetStringSelection());
        }
        return true;
    }
    int GetNumber() const { return m_number; }

private:
    int m_number;
    wxChoice* m_combo;
};

class KelChangeObjectNumberDlg : public KelDialog {
public:
    // Works on the caller's pairs by reference, so edits take effect in them at once. Cancel
    // undoes nothing here; KelRunChangeObjectNumber drops the whole object instead.
    KelChangeObjectNumberDlg(wxWindow* parent, KelObjectNumberPairs& pairs)
        : KelDialog(parent, Ids::kChangeObjectNumberDialog, "Change Object Number"), m_pairs(pairs)
    {
        m_oldList = new KelNumberListBox(this, Ids::kOldNumbers);
        m_newList = new KelScrollLinkedListBox(this, Ids::kNewNumbers);
        m_oldList->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        // Disabled, so the user picks rows in the new list and ShowSelection mirrors the choice
        // here.
        m_oldList->Disable();
        auto* arrow =
            new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_GO_FORWARD, wxART_BUTTON));
        m_upper = new wxButton(this, Ids::kToUpper, "To Upper");
        m_lower = new wxButton(this, Ids::kToLower, "To Lower");
        auto* change = new wxButton(this, Ids::kChangeNumberButton, "Change Number");
        auto* ok = new wxButton(this, wxID_OK, "OK");
        ok->SetDefault();
        auto* buttons = new wxBoxSizer(wxVERTICAL);
        buttons->Add(ok, 0, wxEXPAND | wxBOTTOM, 6);
        buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND | wxBOTTOM, 6);
        buttons->Add(m_upper, 0, wxEXPAND | wxBOTTOM, 6);
        buttons->Add(m_lower, 0, wxEXPAND | wxBOTTOM, 20);
        buttons->Add(change, 0, wxEXPAND);
        auto* all = new wxBoxSizer(wxHORIZONTAL);
        all->Add(m_oldList, 0, wxEXPAND | wxALL, 10);
        all->Add(arrow, 0, wxALIGN_CENTER_VERTICAL);
        all->Add(m_newList, 0, wxEXPAND | wxALL, 10);
        all->Add(buttons, 0, wxALL, 10);
        SetSizerAndFit(all);
        CentreOnParent();

        // Equal row heights keep an old number level with its new one, since the scroll link
        // passes on a row index. At 16 pixels a row, the 280 pixel boxes show about 17 rows.
        m_oldList->SetItemHeight(m_newList->GetItemHeight());
        m_oldList->SetStrings(&m_pairs.GetOldList());
        m_newList->SetStrings(&m_pairs.GetNewList());
        m_newList->SetPartner(m_oldList);
        ShowSelection();
        // SetSelection in ShowSelection raises no wxEVT_LISTBOX, so this handler does not trigger
        // itself.
        m_newList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
            m_pairs.Select(event.GetInt());
            ShowSelection();
        });
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Move(true); }, Ids::kToUpper);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Move(false); }, Ids::kToLower);
        Bind(wxEVT_BUTTON, &KelChangeObjectNumberDlg::OnChangeNumber, this, Ids::kChangeNumberButton);
        // Takes OK away from wxDialog's own handling, so that an overlap can keep the dialog open.
        Bind(wxEVT_BUTTON, &KelChangeObjectNumberDlg::OnOk, this, wxID_OK);
    }

private:
    // Call this after a change to m_pairs. The lists hold pointers to the pairs' texts and do not
    // notice edits, so both are repainted in full.
    void ShowSelection()
    {
        const int at = m_pairs.GetSelection();
        m_newList->SetSelection(at);
        m_oldList->SetSelection(at);
        m_newList->RefreshAll();
        m_oldList->RefreshAll();
        // A button about to be disabled passes the focus on first.
        for (auto [button, on] :
             {std::pair{m_upper, m_pairs.CanMoveUp()}, std::pair{m_lower, m_pairs.CanMoveDown()}}) {
            // Navigate moves to the next control, which for To Upper can be To Lower. If that one
            // is to be disabled as well, the second round finds the focus there and moves it on.
            if (!on && FindFocus() == button) {
                button->Navigate();
            }
            button->Enable(on);
        }
    }
    void Move(bool up)
    {
        up ? m_pairs.MoveUp() : m_pairs.MoveDown();
        ShowSelection();
    }
    void OnChangeNumber(wxCommandEvent&)
    {
        // Negative means that there is no selected number to change.
        const int number = m_pairs.GetSelectedNumber();
        if (number < 0) {
            return;
        }
        KelChangeNumberDlg dialog(this, number);
        // Choosing the same number again counts as no change and leaves the pairs alone.
        if (KelRunObjectDialog(dialog) == wxID_OK && dialog.GetNumber() != number) {
            m_pairs.ReplaceSelected(dialog.GetNumber());
            ShowSelection();
        }
    }
    void OnOk(wxCommandEvent&)
    {
        // A result of 0 or more is a row of the new list whose number overlaps. The function then
        // returns before EndModal, so the dialog stays open with its edits and the user can
        // correct them.
        const int overlap = m_pairs.FindOverlap();
        if (overlap >= 0) {
            // Done before the box appears, so the lists behind the message show the pairs' current
            // selection.
            ShowSelection();
            KelMessageBox::SetModelessOwner(this);
            KelMessageBox::Show(
                wxString::FromUTF8(KelFormatString(
                    kMsgOverlapped, m_pairs.GetNewList()[static_cast<std::size_t>(overlap)].c_str())),
                KelMsgIcon::Error, KelMsgButtons::Ok, kMsgOverlapped);
            KelMessageBox::ClearModelessOwner();
            return;
        }
        EndModal(wxID_OK);
    }

    KelObjectNumberPairs& m_pairs;
    KelNumberListBox* m_oldList;
    KelScrollLinkedListBox* m_newList;
    wxButton* m_upper;
    wxButton* m_lower;
};

} // namespace

// Returns false both when Load fails and when the user cancels; the two output vectors are then
// left as they were.
bool KelRunChangeObjectNumber(wxWindow* parent, const KelObjectRegistration& rows,
                              std::int32_t selectedNumber, std::vector<std::string>& oldNumbers,
                              std::vector<std::string>& newNumbers)
{
    // Declared before the dialog and so destroyed after it; the dialog and its lists refer into
    // this object.
    KelObjectNumberPairs pairs;
    if (!pairs.Load(rows, selectedNumber)) {
        KelMessageBox::SetModelessOwner(parent);
        KelMessageBox::ShowId(kMsgNoNumbers, KelMsgIcon::Error);
        KelMessageBox::ClearModelessOwner();
        return false;
    }
    KelChangeObjectNumberDlg dialog(parent, pairs);
    if (KelRunObjectDialog(dialog) != wxID_OK) {
        return false;
    }
    pairs.GetPairs(oldNumbers, newNumbers);
    return true;
}
