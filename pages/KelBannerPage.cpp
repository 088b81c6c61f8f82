/*
 * Carries the banner settings of a display object between the event, the page's members and the
 * controls. Loading fills the members, the two transfer methods move them to and from the
 * controls, and applying writes them back. The four numbers go through KelEffectPage and m_values;
 * style, direction, turns, start position and backdrop are handled here, with controls made row by
 * row in AddOtherRow. The transfers use those controls without a null test, so the rows must have
 * been built first.
 */
#include "pages/KelBannerPage.h"

#include "app/colorctl/KelColorControls.h"
#include "app/controls/KelNumEdit.h"
#include "graphics/KelDisplayObject.h"
#include "pages/KelLifetimeLimit.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"
#include "pages/dialogs/KelSpinBinding.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

namespace BannerIds = KelBannerIds;

constexpr std::uint32_t kBannerText = kKelPageBanner * 1000;

} // namespace

KelBannerPage::KelBannerPage()
    : KelEffectPage(kKelPageBanner, kBannerText, KelMakeBannerForm(kBannerText, kKelShortestBannerTime, false))
{
}

// Defined here, where KelSpinBinding is a complete type, because the unique_ptr member has to
// delete it.
KelBannerPage::~KelBannerPage() = default;

std::uint32_t KelBannerPage::AdjustLimit(std::uint32_t limit) const
{
    // Keeps the upper limit from falling below the lower one, which the constructor sets to the
    // same constant.
    return std::max(limit, kKelShortestBannerTime);
}

void KelBannerPage::LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* /*block*/)
{
    StoreTrack(track);
    // HasBackdrop reads m_kind, so the kind has to be set before the backdrop colour is chosen
    // below.
    m_kind = event.GetKind();
    const KelDisplayObject* object = AsDisplayObject(event);
    if (!object) {
        return;
    }
    m_designation = object->GetBannerDesignation() == 1 ? 1 : 0;
    m_start = static_cast<std::int32_t>(object->GetBannerStartPosition());
    // The event holds style and direction as flag bits; they are reduced to 0 or 1 here, and
    // ApplyToEvent turns 1 back into the bit.
    m_style = object->GetBannerType() != 0 ? 1 : 0;
    m_turnPositive = object->GetTurnDirection(1) != 0;
    m_turnNegative = object->GetTurnDirection(2) != 0;
    m_direction = object->GetBannerDirection() != 0 ? 1 : 0;
    m_values[kKelBannerMargin] = object->GetMarginSize();
    m_values[kKelBannerWindow] = object->GetWindowSize();
    m_values[kKelBannerDistance] = object->GetBannerMoveDistance();
    // The cap comes first and the floor last, so the floor wins where the two conflict.
    m_values[kKelBannerTime] =
        std::max(KelCapEffectTime(object->GetBannerTime(), GetTimeBase()), kKelShortestBannerTime);
    m_backdrop.SetColor(HasBackdrop() ? object->GetBackdropColor().GetValue() : KelButtonFaceColor());
}

void KelBannerPage::ApplyToEvent(KelEvent& event)
{
    KelDisplayObject* object = AsDisplayObject(event);
    if (!object) {
        return;
    }
    // The event stores the position unsigned: -5 goes in as 0xFFFFFFFB, and the cast in
    // LoadFromEvent makes it -5 again.
    object->SetBannerStartPosition(static_cast<std::uint32_t>(m_start));
    object->SetBannerDesignation(m_designation == 1 ? 1 : 0);
    object->SetBannerType(m_style == 1 ? kKelBannerTypeBit : 0);
    object->SetTurnDirection(1, m_turnPositive ? 1 : 0);
    object->SetTurnDirection(2, m_turnNegative ? 1 : 0);
    object->SetBannerDirection(m_direction == 1 ? kKelBannerDirectionBit : 0);
    object->SetBannerMoveDistance(m_values[kKelBannerDistance]);
    object->SetMarginSize(m_values[kKelBannerMargin]);
    object->SetWindowSize(m_values[kKelBannerWindow]);
    object->SetBannerTime(KelCapEffectTime(m_values[kKelBannerTime], GetTimeBase()));
    // For other kinds the field holds just the button-face colour, which must not reach the event.
    if (HasBackdrop()) {
        object->SetBackdropColor(m_backdrop.GetKelColor());
    }
}

void KelBannerPage::AddOtherRow(wxWindow* panel, wxFlexGridSizer* grid, const KelEffectRow& row)
{
    auto* label = new wxStaticText(panel, wxID_ANY, KelPageText(row.labelId));
    switch (row.editId) {
    case BannerIds::kHorizontal:
        // m_radios holds both pairs: 0 and 1 are the style, 2 and 3 the direction.
        KelAddRadioPair(panel, grid, label, BannerIds::kHorizontal, BannerIds::kVertical, kBannerText + 4, &m_radios[0]);
        break;
    case BannerIds::kPositive:
        KelAddRadioPair(panel, grid, label, BannerIds::kPositive, BannerIds::kNegative, kBannerText + 7, &m_radios[2]);
        break;
    case BannerIds::kTurnPositive:
        KelAddCheckPair(panel, grid, label, kBannerText + 7, false, m_turns);
        break;
    case BannerIds::kSwatch:
        m_backdrop.Create(panel, BannerIds::kSwatch, BannerIds::kColorButton);
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_backdrop.MakeSizer());
        break;
    default:
        // KelMakeStartPositionField adds a label of its own, so the one made above has to go or it
        // would be left outside the grid.
        label->Destroy();
        m_startField = KelMakeStartPositionField(panel, grid, row.labelId, false);
        break;
    }
}

bool KelBannerPage::OnInitDialog()
{
    return KelEffectPage::OnInitDialog();
}

bool KelBannerPage::OnKillActive()
{
    m_startField->GetEdit()->UpdateText();
    return KelEffectPage::OnKillActive();
}

bool KelBannerPage::TransferDataToWindow()
{
    KelEffectPage::TransferDataToWindow();
    // -1 means that nothing is chosen; the first button of the pair is then given false.
    m_radios[m_style == 1 ? 1 : 0]->SetValue(m_style >= 0);
    m_radios[m_direction == 1 ? 3 : 2]->SetValue(m_direction >= 0);
    m_turns[0]->SetValue(m_turnPositive);
    m_turns[1]->SetValue(m_turnNegative);
    m_startField->ChangeText(wxString::Format("%d", m_start));
    return true;
}

bool KelBannerPage::TransferDataFromWindow()
{
    int start = 0;
    // The start position is read into a local and stored only after the base page's fields pass
    // too, so a refusal leaves the members set below unchanged.
    if (!KelReadStartPosition(*m_startField, start) || !KelEffectPage::TransferDataFromWindow()) {
        return false;
    }
    m_start = start;
    // With both buttons off the result is -1, which ApplyToEvent writes as 0.
    m_style = m_radios[1]->GetValue() ? 1 : m_radios[0]->GetValue() ? 0 : -1;
    m_direction = m_radios[3]->GetValue() ? 1 : m_radios[2]->GetValue() ? 0 : -1;
    m_turnPositive = m_turns[0]->GetValue();
    m_turnNegative = m_turns[1]->GetValue();
    return true;
}

void KelBannerPage::EnableOthers(bool enable)
{
    for (wxRadioButton* radio : m_radios) {
        radio->Enable(enable);
    }
    for (wxCheckBox* turn : m_turns) {
        turn->Enable(enable);
    }
    m_startField->GetEdit()->Enable(enable);
    m_startField->GetSpin()->Enable(enable);
    m_backdrop.Enable(enable && HasBackdrop());
    if (KelColorSwatch* swatch = m_backdrop.GetSwatch()) {
        swatch->Refresh();
    }
}
