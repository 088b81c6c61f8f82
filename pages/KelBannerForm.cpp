/*
 * Builds the form table and the control groups for the Banner tabs. The table only describes rows:
 * Count and Time rows name their edit and spin controls, while an Other row carries a single id by
 * which the page decides which helper to call. The helpers create the controls as children of the
 * panel, which destroys them, and hand pointers back through an array or a binding.
 */
#include "pages/KelBannerForm.h"

#include "app/controls/KelNumEdit.h"
#include "graphics/KelEvent.h"
#include "pages/KelPageText.h"
#include "pages/dialogs/KelSpinBinding.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/sizer.h>

KelEffectForm KelMakeBannerForm(std::uint32_t textBase, std::uint32_t shortest, bool threeState)
{
    using K = KelEffectRow::Kind;
    namespace Ids = KelBannerIds;
    // The Count and Time rows have to stay in the order of KelBannerField, which indexes their
    // values: window, margin, distance, time. Label offsets 4, 5, 7 and 8 are left out because
    // KelBannerPage uses them as button texts.
    return KelEffectForm(textBase + 1,
                         {{textBase + 2,
                           {{K::Other, textBase + 3, Ids::kHorizontal},
                            {K::Other, textBase + 6, Ids::kPositive},
                            {K::Other, textBase + 9, Ids::kTurnPositive},
                            {K::Other, textBase + 10, Ids::kSwatch},
                            {K::Count, textBase + 11, 1094, 1101},
                            {K::Count, textBase + 12, 2338, 392},
                            {K::Other, textBase + 13, Ids::kStart},
                            {K::Count, textBase + 14, 1098, 1106},
                            {K::Time, textBase + 15, Ids::kTime, Ids::kTimeSpin, shortest}}}},
                         threeState);
}

bool KelHasBannerBackdrop(std::uint32_t kind)
{
    return kind == kKelEventKindImage || kind == kKelEventKindRectangle;
}

KelColorRef KelButtonFaceColor()
{
    // GetRGB has red in the lowest byte; the mask keeps the 24 colour bits.
    return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE).GetRGB() & 0xFFFFFF;
}

std::unique_ptr<KelSpinBinding> KelMakeStartPositionField(wxWindow* panel, wxFlexGridSizer* grid,
                                                          std::uint32_t labelId, bool allowEmpty)
{
    auto* field = new wxBoxSizer(wxHORIZONTAL);
    // As wide as the tab's other number fields.
    auto* edit = new KelNumEdit(panel, KelBannerIds::kStart, wxString(), wxDefaultPosition, wxSize(72, -1));
    auto* spin = new wxSpinButton(panel, KelBannerIds::kStartSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    field->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    field->Add(spin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    // The caller gets ownership of the binding, while the edit and spin stay children of the
    // panel.
    auto binding = std::make_unique<KelSpinBinding>(edit, spin);
    binding->SetRange(-2048, 2047, 4);
    binding->GetEdit()->SetAllowEmpty(allowEmpty);
    KelAddFieldRow(panel, grid, labelId, field);
    return binding;
}

// Two radio buttons side by side, the first starting a group.
void KelAddRadioPair(wxWindow* panel, wxFlexGridSizer* grid, wxWindow* label, int firstId, int secondId,
                     std::uint32_t firstText, wxRadioButton** out)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP separates this pair from radio buttons made before it; without it, choosing a
    // direction could clear the style.
    out[0] = new wxRadioButton(panel, firstId, KelPageText(firstText), wxDefaultPosition, wxDefaultSize,
                               wxRB_GROUP);
    out[1] = new wxRadioButton(panel, secondId, KelPageText(firstText + 1));
    row->Add(out[0], 0, wxRIGHT, 12);
    row->Add(out[1]);
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(row);
}

// Two check boxes side by side.
void KelAddCheckPair(wxWindow* panel, wxFlexGridSizer* grid, wxWindow* label, std::uint32_t firstText,
                     bool threeState, wxCheckBox** out)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The ids are fixed, unlike those of the radio pair, so a panel has room for one such pair.
    // Both boxes can be on together.
    out[0] = KelMakePageCheck(panel, KelBannerIds::kTurnPositive, firstText, threeState);
    out[1] = KelMakePageCheck(panel, KelBannerIds::kTurnNegative, firstText + 1, threeState);
    row->Add(out[0], 0, wxRIGHT, 12);
    row->Add(out[1]);
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(row);
}


bool KelReadStartPosition(KelSpinBinding& field, int& value)
{
    long read = 0;
    // An empty text fails ToLong as well, so a caller that allows an empty field has to test for
    // that first. -2048 and 2047 pass, 2048 does not, and value is untouched on failure.
    if (!field.GetEdit()->GetValue().ToLong(&read) || read < -2048 || read > 2047) {
        KelShowNumberMessage(field.GetEdit(), 2047);
        return false;
    }
    value = static_cast<int>(read);
    return true;
}
