/*
 * Keeps a vector of move steps and a report list control in step, row for row, and runs the
 * editing commands on both. Create builds the controls and routes buttons, double click and menu
 * events to the command methods. Those which alter rows change m_rows, bring the control into line
 * and end in Changed, which tells the owner or refreshes the buttons. The m_open gate stops
 * commands and disables the controls. The rows outlive the control: when the panel is destroyed
 * m_list becomes null, but m_rows remains.
 */
#include "pages/KelMoveStepList.h"

#include "app/base/KelMessageBox.h"
#include "app/controls/KelControlEvents.h"
#include "app/controls/KelListCtrls.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelGraphicsEditSink.h"
#include "pages/KelPageText.h"
#include "pages/dialogs/KelMoveDlg.h"
#include "pages/dialogs/rules/KelMoveRows.h"

#include <wx/button.h>
#include <wx/eventfilter.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

namespace ListIds = KelMovePageIds;

constexpr std::uint32_t kMsgListClipboard = 25023;
constexpr std::uint32_t kMsgListFull = 25029;
constexpr std::uint32_t kLongestMoveStepTicks = 255;
constexpr const char* kMoveListHeaders[] = {"X Coordinate Type", "X", "Y Coordinate Type", "Y", "Time"};

// A left press made with Shift held never reaches a control of the tab.
class KelShiftClickFilter : public wxEventFilter {
public:
    // The filter sees the events of the whole application, so it must be removed again when this
    // object goes; constructor and destructor pair the two calls.
    explicit KelShiftClickFilter(wxWindow* panel) : m_panel(panel) { wxEvtHandler::AddFilter(this); }
    ~KelShiftClickFilter() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_LEFT_DOWN || !static_cast<wxMouseEvent&>(event).ShiftDown()) {
            return Event_Skip;
        }
        // Walks up from the clicked window, so a press on a control nested at any depth in the
        // panel is caught, while Shift clicks elsewhere pass.
        for (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()); window;
             window = window->GetParent()) {
            if (window == m_panel) {
                return Event_Ignore;
            }
        }
        return Event_Skip;
    }

private:
    wxWindow* m_panel;
};

} // namespace

KelMoveStepList::KelMoveStepList() = default;
KelMoveStepList::~KelMoveStepList() = default;

void KelMoveStepList::Create(wxWindow* panel, wxSizer* into, std::uint32_t textBase, const int (&widths)[5],
                             wxWindow* sequenceLabel)
{
    m_panel = panel;
    auto* stepRow = new wxBoxSizer(wxHORIZONTAL);
    stepRow->Add(new wxStaticText(panel, wxID_ANY, KelPageText(textBase + 1)), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_step.Create(panel, ListIds::kStep, ListIds::kStepSpin);
    stepRow->Add(m_step.MakeSizer(), 0, wxALIGN_CENTER_VERTICAL);
    into->Add(stepRow, 0, wxALL, 8);

    if (!sequenceLabel) {
        into->Add(new wxStaticText(panel, wxID_ANY, KelPageText(textBase + 2)), 0, wxLEFT | wxRIGHT, 8);
    }
    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    m_list = new KelMoveSeqListCtrl(panel, ListIds::kList, wxDefaultPosition, wxSize(340, 200),
                                    wxLC_REPORT | wxBORDER_SUNKEN);
    for (int column = 0; column < 5; ++column) {
        m_list->AppendColumn(kMoveListHeaders[column], wxLIST_FORMAT_LEFT, widths[column]);
    }
    listRow->Add(m_list, 1, wxEXPAND | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    const auto button = [&](int id, std::uint32_t label) {
        auto* b = new wxButton(panel, id, KelPageText(textBase + label));
        buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
        return b;
    };
    // The label offsets do not follow the layout: the upper button stands above the lower one but
    // takes text 7, the lower one text 6.
    m_add = button(ListIds::kAdd, 3);
    m_change = button(ListIds::kChange, 4);
    m_delete = button(ListIds::kDelete, 5);
    m_upper = button(ListIds::kUpper, 7);
    m_lower = button(ListIds::kLower, 6);
    listRow->Add(buttons, 0);
    into->Add(listRow, 1, wxEXPAND | wxALL, 8);

    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Add(); });
    m_change->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChangeSelected(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelected(); });
    m_upper->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToUpper(); });
    m_lower->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToLower(); });
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { ChangeSelected(); });
    // Skip lets the control's own handling of the selection go on.
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
        e.Skip();
        UpdateButtons();
    });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& e) {
        e.Skip();
        UpdateButtons();
    });
    // The list's menu asks before it opens.
    m_list->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        UpdateButtons();
        e.Enable(CanCopy());
    }, KelMoveSeqListCtrl::kCommandCopy);
    m_list->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanPaste()); },
                 KelMoveSeqListCtrl::kCommandPaste);
    panel->Bind(wxEVT_KEL_LIST_COPY, [this](wxCommandEvent&) { Copy(); });
    panel->Bind(wxEVT_KEL_LIST_PASTE, [this](wxCommandEvent&) { Paste(); });
    m_shiftFilter = std::make_unique<KelShiftClickFilter>(panel);
    // The filter goes with the panel, which the sheet destroys before the tab object.
    panel->Bind(wxEVT_DESTROY, [this, panel](wxWindowDestroyEvent& e) {
        e.Skip();
        // Destroy events of child windows also propagate up to the panel, so the test keeps a
        // dying child from ending the filter and clearing the pointers early.
        if (e.GetEventObject() == panel) {
            m_shiftFilter.reset();
            m_panel = nullptr;
            m_list = nullptr;
        }
    });
}

void KelMoveStepList::SetUpStepField(std::uint32_t timeBase, bool allowEmpty)
{
    // A time base of 0 counts as 1, so the unit and the range are never zero. With 480 the largest
    // step is 480 x 255 = 122400.
    m_timeBase = timeBase < 1 ? 1 : timeBase;
    const std::uint32_t longest = m_timeBase * kLongestMoveStepTicks;
    m_step.SetAllowEmpty(allowEmpty);
    m_step.SetUnit(m_timeBase);
    m_step.SetRange(0, longest);
    m_step.SetTextLimitFor(longest);
}

bool KelMoveStepList::RegisterClipboard()
{
    if (!m_clipboard.Register()) {
        KelMessageBox::ShowId(kMsgListClipboard, KelMsgIcon::Error);
        return false;
    }
    return true;
}

void KelMoveStepList::ShowRows(const std::vector<KelMoveEntry>& steps)
{
    // The steps are stored even without a control; only the display part is skipped then.
    m_rows = steps;
    if (!m_list) {
        return;
    }
    m_list->DeleteAllItems();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        InsertRow(i);
    }
}

void KelMoveStepList::InsertRow(std::size_t index)
{
    m_list->InsertItem(static_cast<long>(index), wxString());
    WriteRow(index);
}

void KelMoveStepList::WriteRow(std::size_t index)
{
    // Expects the row to exist in both m_rows and the control, so InsertRow adds an empty item
    // before calling this.
    const std::array<std::string, 5> texts = KelMoveRowTexts(m_rows[index]);
    for (int column = 0; column < 5; ++column) {
        m_list->SetItem(static_cast<long>(index), column, wxString::FromUTF8(texts[column]));
    }
}

std::vector<std::size_t> KelMoveStepList::GetSelection() const
{
    std::vector<std::size_t> selected;
    if (!m_list) {
        return selected;
    }
    // The search starts before the first row and goes downwards, so the indices come out
    // ascending. DeleteSelected depends on that order.
    for (long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = m_list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        selected.push_back(static_cast<std::size_t>(item));
    }
    return selected;
}

void KelMoveStepList::Select(const std::vector<std::size_t>& rows)
{
    // The old selection is cleared first, so afterwards exactly the given rows are selected. The
    // control must exist here, as this method does not test for it.
    for (long item = 0; item < m_list->GetItemCount(); ++item) {
        m_list->SetItemState(item, 0, wxLIST_STATE_SELECTED);
    }
    for (const std::size_t row : rows) {
        m_list->SetItemState(static_cast<long>(row), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        m_list->EnsureVisible(static_cast<long>(row));
    }
}

void KelMoveStepList::UpdateButtons()
{
    if (!m_list) {
        return;
    }
    KelMoveButtons state = KelDecideMoveButtons(m_rows.size(), GetSelection());
    // A closed gate overrides whatever the row count and selection would allow.
    if (!m_open) {
        state = {};
    }
    m_list->Enable(m_open);
    m_add->Enable(state.add);
    m_change->Enable(state.change);
    m_delete->Enable(state.remove);
    m_upper->Enable(state.upper);
    m_lower->Enable(state.lower);
}

bool KelMoveStepList::EditInDialog(KelMoveEntry& step)
{
    KelMoveDialogValues values;
    values.timeBase = static_cast<int>(m_timeBase);
    // The coordinate flags hold the X system in bits 2 and 3 and the Y system in bits 0 and 1:
    // flags 6 give X system 1 and Y system 2.
    values.xSystem = (step.coordinateFlags >> 2) & 3;
    values.ySystem = step.coordinateFlags & 3;
    values.x = step.x;
    values.y = step.y;
    values.time = step.time;
    // When the dialog is not confirmed the entry stays untouched, so callers can pass a row of
    // m_rows directly.
    if (!KelShowMoveDialog(m_panel, values)) {
        return false;
    }
    step = KelMakeMoveStep(static_cast<int>(values.xSystem), static_cast<int>(values.ySystem), values.x,
                           values.y, values.time);
    return true;
}

void KelMoveStepList::Add()
{
    if (!m_open) {
        return;
    }
    // With 19 rows one more may be added; with 20 the message appears and the dialog does not
    // open.
    if (m_rows.size() >= kKelMostMoveEntries) {
        KelMessageBox::ShowId(kMsgListFull, KelMsgIcon::Error);
        return;
    }
    KelMoveEntry step{0, 0, 0, 1000};
    if (EditInDialog(step)) {
        m_rows.push_back(step);
        InsertRow(m_rows.size() - 1);
    }
    // Runs after a cancelled dialog as well, since it also returns the focus to the list. The Add
    // button then takes the focus for the next step, unless the update has just disabled it.
    Changed(Change::Content);
    if (m_add->IsEnabled()) {
        m_add->SetFocus();
    }
}

void KelMoveStepList::ChangeSelected()
{
    const std::vector<std::size_t> selected = GetSelection();
    // Change works on a single row; with none or several selected it does nothing.
    if (!m_open || selected.size() != 1) {
        return;
    }
    if (EditInDialog(m_rows[selected.front()])) {
        WriteRow(selected.front());
    }
    Changed(Change::Content);
}

void KelMoveStepList::DeleteSelected()
{
    const std::vector<std::size_t> selected = GetSelection();
    if (!m_open) {
        return;
    }
    // Deletes from the bottom up, so the remaining indices stay valid. With rows 1 and 3 selected,
    // 3 goes first and row 1 is still row 1; the other way round, old row 3 would have become row
    // 2.
    for (std::size_t i = selected.size(); i-- > 0;) {
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(selected[i]));
        m_list->DeleteItem(static_cast<long>(selected[i]));
    }
    Changed(Change::Content);
}

void KelMoveStepList::ToUpper()
{
    if (!m_open) {
        return;
    }
    const std::vector<std::size_t> places = KelMoveRowsUpper(m_rows, GetSelection());
    // Rewrites the text of every row in place, as the items themselves do not move. The selection
    // sits on item positions too, so it is set anew from the returned places.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        WriteRow(i);
    }
    Select(places);
    Changed(Change::Order);
}

void KelMoveStepList::ToLower()
{
    if (!m_open) {
        return;
    }
    // Works as ToUpper does, in the other direction. The selection is read before any row is
    // rewritten, and Changed comes last so the buttons are judged by the new places.
    const std::vector<std::size_t> places = KelMoveRowsLower(m_rows, GetSelection());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        WriteRow(i);
    }
    Select(places);
    Changed(Change::Order);
}

bool KelMoveStepList::CanCopy() const
{
    return m_open && !GetSelection().empty();
}

bool KelMoveStepList::CanPaste() const
{
    return m_open && KelCanPasteMoveSteps(m_clipboard, m_rows.size());
}

void KelMoveStepList::Copy()
{
    std::vector<KelMoveEntry> steps;
    // Ascending selection order means the steps are copied from top to bottom, whatever order they
    // were clicked in.
    for (const std::size_t row : GetSelection()) {
        steps.push_back(m_rows[row]);
    }
    if (m_open) {
        KelCopyMoveSteps(m_clipboard, steps);
    }
}

void KelMoveStepList::Paste()
{
    if (!m_open) {
        return;
    }
    // The row count is passed once, before the loop starts adding rows. The pasted steps go to the
    // end of the sequence, not to the selected place.
    for (const KelMoveEntry& step : KelPasteMoveSteps(m_clipboard, m_rows.size())) {
        m_rows.push_back(step);
        InsertRow(m_rows.size() - 1);
    }
    Changed(Change::Order);
}

void KelMoveStepList::Changed(Change change)
{
    // A listener replaces the button update here, so it has to call UpdateButtons itself if the
    // buttons are to follow the change.
    if (m_onChanged) {
        m_onChanged(change);
    } else {
        UpdateButtons();
    }
    m_list->SetFocus();
}
