/*
 * Lets the author edit a target point and a move time in a modal dialog, working on a copy of the
 * values. Each axis pairs a number field with a list of coordinate systems, and the selected
 * system decides the field's range. OK passes two stages: the numbers are first checked against
 * the rules, then the texts are read strictly and stored. The caller's values are replaced only
 * after both have succeeded.
 */
#include "pages/dialogs/KelMoveDlg.h"

#include "app/base/KelDialog.h"
#include "app/base/KelMessageBox.h"
#include "app/controls/KelNumEdit.h"
#include "pages/dialogs/KelDialogFields.h"
#include "pages/dialogs/KelSpinBinding.h"
#include "pages/dialogs/rules/KelMoveStepRules.h"
#include "pages/dialogs/rules/KelNumberFieldRules.h"
#include "resources/strings/KelStrings.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <memory>

namespace {

namespace MoveIds = KelMoveDlgIds;

class KelMoveDlg : public KelDialog {
public:
    // The rules are made once from the time base of the values, so the range and step of the move
    // time stay the same while the dialog is open.
    KelMoveDlg(wxWindow* parent, const KelMoveDialogValues& values)
        : KelDialog(parent, MoveIds::kDialog, "Move"), m_rules(values.timeBase), m_values(values)
    {
        auto* where = new wxStaticBoxSizer(wxVERTICAL, this, "Where to move");
        auto* grid = new wxFlexGridSizer(4, 6, 6);
        // Three empty cells put the heading over the fourth column, where the lists stand. AddAxis
        // has to add exactly four cells a row to keep the columns in line.
        grid->AddSpacer(0);
        grid->AddSpacer(0);
        grid->AddSpacer(0);
        grid->Add(new wxStaticText(where->GetStaticBox(), wxID_ANY, "Coordinate system"));
        m_x = AddAxis(where->GetStaticBox(), grid, "X:", MoveIds::kX, MoveIds::kXSpin, MoveIds::kXSystem,
                      m_xSystem);
        m_y = AddAxis(where->GetStaticBox(), grid, "Y:", MoveIds::kY, MoveIds::kYSpin, MoveIds::kYSystem,
                      m_ySystem);
        where->Add(grid, 0, wxALL, 6);

        auto* timeRow = new wxBoxSizer(wxHORIZONTAL);
        timeRow->Add(new wxStaticText(this, wxID_ANY, "Move time"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        // The range's text limit also serves as the width in digits, so the longest entry can be
        // seen whole.
        m_time = KelMakeSpinField(this, timeRow, MoveIds::kTime, MoveIds::kTimeSpin,
                                  m_rules.MoveTimeRange().textLimit);

        auto* all = new wxBoxSizer(wxVERTICAL);
        all->Add(where, 0, wxEXPAND | wxALL, 10);
        all->Add(timeRow, 0, wxLEFT | wxRIGHT, 16);
        all->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 10);
        SetSizerAndFit(all);
        CentreOnParent();

        m_xSystem->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplySystem(*m_x, *m_xSystem); });
        m_ySystem->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplySystem(*m_y, *m_ySystem); });
        // A handler bound here runs before the default handling of OK and can hold it back.
        Bind(wxEVT_BUTTON, &KelMoveDlg::OnOK, this, wxID_OK);
        Init();
    }

    const KelMoveDialogValues& GetValues() const { return m_values; }

    bool TransferDataToWindow() override
    {
        m_x->ChangeText(wxString::Format("%d", m_values.x));
        m_y->ChangeText(wxString::Format("%d", m_values.y));
        m_time->ChangeText(wxString::Format("%u", m_values.time));
        return true;
    }

    bool TransferDataFromWindow() override
    {
        int x = 0;
        int y = 0;
        int time = 0;
        // The conditions stop at the first bad field, so one message appears at a time. The
        // numbers wait in locals until all three are read, which keeps m_values whole on a
        // failure.
        if (!KelReadField(*m_x->GetEdit(), x) || !KelReadField(*m_y->GetEdit(), y) ||
            !KelReadField(*m_time->GetEdit(), time)) {
            return false;
        }
        m_values.x = x;
        m_values.y = y;
        m_values.time = static_cast<std::uint32_t>(time);
        // A list without a selection gives -1, which is stored as system 0.
        m_values.xSystem = static_cast<std::uint32_t>(std::max(m_xSystem->GetSelection(), 0));
        m_values.ySystem = static_cast<std::uint32_t>(std::max(m_ySystem->GetSelection(), 0));
        return true;
    }

private:
    // Adds one grid row: label, edit with spin, gap and list. The list comes back through the
    // reference, since the return value is the binding, which the caller must keep.
    std::unique_ptr<KelSpinBinding> AddAxis(wxWindow* box, wxFlexGridSizer* grid, const char* label,
                                            int editId, int spinId, int listId, wxChoice*& list)
    {
        grid->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* field = new wxBoxSizer(wxHORIZONTAL);
        std::unique_ptr<KelSpinBinding> binding = KelMakeSpinField(box, field, editId, spinId);
        grid->Add(field, 0, wxALIGN_CENTER_VERTICAL);
        grid->AddSpacer(12);
        list = new wxChoice(box, listId);
        for (const std::uint32_t name : kKelCoordinateSystemNames) {
            list->Append(wxString::FromUTF8(KelLoadString(name)));
        }
        grid->Add(list, 0, wxALIGN_CENTER_VERTICAL);
        return binding;
    }

    void Init()
    {
        // Systems 0 to 2 select the row of that number; a value such as 3 leaves the list without
        // a selection.
        m_xSystem->SetSelection(static_cast<int>(m_values.xSystem) < 3 ? static_cast<int>(m_values.xSystem)
                                                                       : wxNOT_FOUND);
        m_ySystem->SetSelection(static_cast<int>(m_values.ySystem) < 3 ? static_cast<int>(m_values.ySystem)
                                                                       : wxNOT_FOUND);
        // The ranges follow from the selected rows, so the selections above must be made first.
        for (auto [axis, list] : {std::pair{m_x.get(), m_xSystem}, std::pair{m_y.get(), m_ySystem}}) {
            const KelFieldRange range = KelMoveStepRules::CoordinateRange(list->GetSelection());
            axis->SetRange(range.minimum, range.maximum, range.textLimit);
        }
        const KelFieldRange time = m_rules.MoveTimeRange();
        m_time->SetRange(time.minimum, time.maximum, time.textLimit);
        // The spin moves the time by one time base a step.
        m_time->SetStep(m_rules.GetTimeBase(), true);
        TransferDataToWindow();
    }

    // A change of system gives the field the system's range, which the text is brought into.
    void ApplySystem(KelSpinBinding& axis, const wxChoice& list)
    {
        const KelFieldRange range = KelMoveStepRules::CoordinateRange(list.GetSelection());
        // The new range must be set before UpdateText, or the text would be brought into the old
        // one.
        axis.SetRange(range.minimum, range.maximum, range.textLimit);
        axis.GetEdit()->UpdateText();
    }

    void OnOK(wxCommandEvent& event)
    {
        // This stage judges only the ranges, from the number each text yields. Whether the whole
        // text is a number is left to TransferDataFromWindow.
        const KelMoveStepRules::Failure failure = m_rules.Check(
            KelReadLeadingNumber(m_time->GetEdit()->GetValue().ToStdString()), m_xSystem->GetSelection(),
            KelReadLeadingNumber(m_x->GetEdit()->GetValue().ToStdString()), m_ySystem->GetSelection(),
            KelReadLeadingNumber(m_y->GetEdit()->GetValue().ToStdString()));
        if (failure.field != KelMoveStepRules::Field::None) {
            KelMessageBox::Show(wxString::FromUTF8(KelFormatString(kKelMsgValueBeyondRange, failure.minimum,
                                                                   failure.maximum)),
                                KelMsgIcon::Warning, KelMsgButtons::Ok, kKelMsgValueBeyondRange);
            // A failure that is neither the move time nor X counts as Y, so a further Field value
            // would need a branch of its own here.
            KelNumEdit* field = failure.field == KelMoveStepRules::Field::MoveTime ? m_time->GetEdit()
                                : failure.field == KelMoveStepRules::Field::X      ? m_x->GetEdit()
                                                                                   : m_y->GetEdit();
            field->SetFocus();
            field->SelectAll();
            // Without Skip the click ends here: the dialog stays open, with the refused text
            // selected for retyping.
            return;
        }
        // Passes the click on to the default OK handling, which calls TransferDataFromWindow and
        // closes the dialog if that succeeds.
        event.Skip();
    }

    KelMoveStepRules m_rules;
    // Starts as a copy of the caller's values and changes only when all fields have been read.
    KelMoveDialogValues m_values;
    std::unique_ptr<KelSpinBinding> m_x;
    std::unique_ptr<KelSpinBinding> m_y;
    std::unique_ptr<KelSpinBinding> m_time;
    wxChoice* m_xSystem = nullptr;
    wxChoice* m_ySystem = nullptr;
};

} // namespace

bool KelShowMoveDialog(wxWindow* parent, KelMoveDialogValues& values)
{
    KelMoveDlg dialog(parent, values);
    if (dialog.ShowModal() != wxID_OK) {
        return false;
    }
    // Values the dialog does not edit, such as the time base, go back as they came.
    values = dialog.GetValues();
    return true;
}
