/*
 * Builds the check box and grouped rows of an effect tab from a table of rows and drives its
 * numeric fields. The constructor makes the fields without windows, Create gives them their
 * controls, and SetUp then sets units, ranges and text lengths. Later limit changes go through
 * SetLimit or ClampToLimit, which touch the time fields and leave the counts alone.
 */
#include "pages/KelEffectForm.h"

#include "pages/KelLifetimeLimit.h"
#include "pages/KelPageText.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

// The fields exist before Create, so a page can size its values by GetFieldCount. Rows of kind
// Other get no field and no index: the rows Time, Other, Count give fields 0 and 1.
KelEffectForm::KelEffectForm(std::uint32_t checkLabelId, std::vector<KelEffectGroup> groups, bool threeState)
    : m_checkLabelId(checkLabelId), m_groups(std::move(groups)), m_threeState(threeState)
{
    for (const KelEffectGroup& group : m_groups) {
        for (const KelEffectRow& row : group.rows) {
            if (row.kind != KelEffectRow::Kind::Other) {
                m_fields.push_back({row, std::make_unique<KelTimeField>()});
            }
        }
    }
}

void KelEffectForm::Create(wxWindow* panel, wxSizer* top, const OtherRow& other)
{
    m_check = KelMakePageCheck(panel, kKelEffectCheckId, m_checkLabelId, m_threeState);
    top->Add(m_check, 0, wxALL, 8);
    // Walks m_fields in step with the rows, so this loop must visit and skip the same rows as the
    // constructor.
    std::size_t next = 0;
    for (const KelEffectGroup& group : m_groups) {
        wxStaticBoxSizer* box = KelMakePageGroup(panel, group.labelId);
        wxFlexGridSizer* grid = KelMakeFieldGrid();
        for (const KelEffectRow& row : group.rows) {
            if (row.kind == KelEffectRow::Kind::Other) {
                if (other) {
                    other(box->GetStaticBox(), grid, row);
                }
                continue;
            }
            KelTimeField& field = *m_fields[next++].field;
            field.Create(box->GetStaticBox(), row.editId, row.spinId);
            KelAddFieldRow(box->GetStaticBox(), grid, row.labelId, field.MakeSizer());
        }
        box->Add(grid, 0, wxALL | wxEXPAND, 8);
        top->Add(box, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 8);
    }
}

void KelEffectForm::SetUp(std::uint32_t timeBase, std::uint32_t limit, bool allowEmpty)
{
    for (Field& f : m_fields) {
        KelTimeField& field = *f.field;
        field.SetAllowEmpty(allowEmpty);
        if (f.row.kind == KelEffectRow::Kind::Time) {
            field.SetUnit(timeBase);
            field.SetRange(f.row.minimum, limit);
            // The length comes from the longest effect time rather than the present limit, so
            // SetLimit can raise the range later without touching it.
            field.SetTextLimitFor(KelLongestEffectTime(timeBase));
        } else {
            field.SetUnit(1);
            field.SetRange(0, kKelLargestCount);
            field.SetTextLimitFor(kKelLargestCount);
        }
    }
}

void KelEffectForm::SetLimit(std::uint32_t limit)
{
    for (Field& f : m_fields) {
        if (f.row.kind == KelEffectRow::Kind::Time && f.field->IsCreated()) {
            f.field->SetRange(f.row.minimum, limit);
        }
    }
}

void KelEffectForm::ClampToLimit(std::uint32_t limit)
{
    SetLimit(limit);
    for (Field& f : m_fields) {
        // An empty field is passed over, so one that SetUp allowed to be empty stays so.
        if (f.row.kind == KelEffectRow::Kind::Time && f.field->IsCreated() && !f.field->IsEmpty()) {
            f.field->Normalize();
        }
    }
}

void KelEffectForm::EnableFields(bool enable)
{
    for (Field& f : m_fields) {
        f.field->Enable(enable);
    }
}

void KelEffectForm::NormalizeAll()
{
    for (Field& f : m_fields) {
        f.field->Normalize();
    }
}
