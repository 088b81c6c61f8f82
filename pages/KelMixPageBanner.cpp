/*
 * Shows the banner settings shared by the selected display objects and writes back those that are
 * decided. LoadFromEvents reduces the objects to one value per setting, the transfer methods
 * exchange these with the controls, and ApplyToEvents writes them. The effect page base class
 * handles the banner switch and the plain number fields through ReadDesignation and ReadField,
 * while this class adds the radio pairs, turns, colour and start position. Control states depend
 * on each other, so changes to a box run through EnableChoices.
 */
#include "pages/KelMixPageBanner.h"

#include "app/colorctl/KelColorControls.h"
#include "app/controls/KelNumEdit.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelEvent.h"
#include "graphics/KelParamType.h"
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

namespace MixBannerIds = KelBannerIds;

constexpr std::uint32_t kMixBannerText = 2034000;
// Of the selected kinds, these two are asked for a backdrop colour on load.
constexpr std::uint32_t kMixBannerBackdropKinds = kKelEventKindImage | kKelEventKindRectangle;

// A three-state value from the objects: 0 or 1 where they agree, 2 where they differ.
template <class Get> int AgreeOnSwitch(const std::vector<KelDisplayObject*>& objects, Get get)
{
    // The getter's result is reduced to 0 or 1 before comparing. Results true and true give 1;
    // true and false give 2.
    const KelMixValue<int> agreed = KelAgreeOn<int>(objects, [&](const KelDisplayObject& o) { return get(o) ? 1 : 0; });
    return agreed.decided ? agreed.value : 2;
}

} // namespace

KelMixPageBanner::KelMixPageBanner()
    : KelMixEffectPage(KelMixPageDialogId(KelMixPageId::Banner), kMixBannerText, KelMakeBannerForm(kMixBannerText, 0, true),
                       kKelKindsEffects)
{
}

KelMixPageBanner::~KelMixPageBanner() = default;

std::uint8_t KelMixPageBanner::ReadDesignation(const KelDisplayObject& object) const
{
    // Anything other than exactly 1 counts as off.
    return object.GetBannerDesignation() == 1 ? 1 : 0;
}

// Maps a field index of the form to its getter, so that the base class can compare fields without
// knowing them. An index that is none of the first three is read as the banner time.
std::uint32_t KelMixPageBanner::ReadField(const KelDisplayObject& object, std::size_t field) const
{
    switch (field) {
    case kKelBannerWindow:
        return object.GetWindowSize();
    case kKelBannerMargin:
        return object.GetMarginSize();
    case kKelBannerDistance:
        return object.GetBannerMoveDistance();
    default:
        return object.GetBannerTime();
    }
}

void KelMixPageBanner::LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root, KelTrack* track)
{
    // The base load must come first, since it stores the events that DisplayObjectsOfKind filters
    // below.
    KelMixEffectPage::LoadFromEvents(events, root, track);
    const std::vector<KelDisplayObject*> objects = DisplayObjectsOfKind(kKelKindsEffects);
    // The type is stored as a bit, so it is reduced to 0 or 1 here; ApplyToEvents turns 1 back
    // into the bit.
    m_style = KelAgreeOn<int>(objects, [](const KelDisplayObject& o) { return o.GetBannerType() != 0 ? 1 : 0; });
    m_direction =
        KelAgreeOn<int>(objects, [](const KelDisplayObject& o) { return o.GetBannerDirection() != 0 ? 1 : 0; });
    m_turns[0] = AgreeOnSwitch(objects, [](const KelDisplayObject& o) { return o.GetTurnDirection(1) != 0; });
    m_turns[1] = AgreeOnSwitch(objects, [](const KelDisplayObject& o) { return o.GetTurnDirection(2) != 0; });
    // The position is handled as a signed number, so a stored 4294967291 appears as -5.
    m_start = KelAgreeOn<int>(objects, [](const KelDisplayObject& o) {
        return static_cast<std::int32_t>(o.GetBannerStartPosition());
    });
    const std::vector<KelDisplayObject*> withBackdrop = DisplayObjectsOfKind(kMixBannerBackdropKinds);
    m_colorAvailable = !withBackdrop.empty();
    if (m_colorAvailable) {
        m_color = KelAgreeOn<KelColorRef>(withBackdrop,
                                          [](const KelDisplayObject& o) { return o.GetBackdropColor().GetValue(); });
    } else {
        // With no object that has a backdrop, the colour is undecided and the button face colour
        // merely fills the swatch.
        m_color = {KelButtonFaceColor(), false};
    }
    m_backdrop.SetColor(m_color.value);
}

void KelMixPageBanner::ApplyToEvents(const std::vector<KelEvent*>& events)
{
    // State 2 means that the objects differ on the switch itself, so none of their banner settings
    // is touched.
    if (m_designation == 2) {
        return;
    }
    for (KelDisplayObject* object : ObjectsToWrite(events)) {
        // Switching off writes the designation alone, so the other settings survive for a later
        // switch on.
        if (m_designation == 0) {
            object->SetBannerDesignation(0);
            continue;
        }
        object->SetBannerDesignation(1);
        if (m_style.decided) {
            object->SetBannerType(m_style.value == 1 ? kKelBannerTypeBit : 0);
        }
        if (m_direction.decided) {
            object->SetBannerDirection(m_direction.value == 1 ? kKelBannerDirectionBit : 0);
        }
        for (int which = 0; which < 2; ++which) {
            // A turn in state 2 is mixed and stays as each object has it. The setter counts turns
            // from 1, the array from 0.
            if (m_turns[which] != 2) {
                object->SetTurnDirection(which + 1, m_turns[which]);
            }
        }
        // The kind is checked for each object because the list to write can also hold kinds
        // without a banner backdrop.
        if (KelHasBannerBackdrop(object->GetKind()) && m_color.decided) {
            object->SetBackdropColor(m_backdrop.GetKelColor());
        }
        if (m_values[kKelBannerWindow].decided) {
            object->SetWindowSize(m_values[kKelBannerWindow].value);
        }
        if (m_values[kKelBannerMargin].decided) {
            object->SetMarginSize(m_values[kKelBannerMargin].value);
        }
        if (m_start.decided) {
            object->SetBannerStartPosition(static_cast<std::uint32_t>(m_start.value));
        }
        if (m_values[kKelBannerDistance].decided) {
            object->SetBannerMoveDistance(m_values[kKelBannerDistance].value);
        }
        if (m_values[kKelBannerTime].decided) {
            // The time alone is passed through the limit, which keeps it within the lifetime given
            // to this page.
            object->SetBannerTime(WithinLimit(m_values[kKelBannerTime].value));
        }
    }
}

// Builds the rows that are not plain number fields; the row's edit id selects which. The style,
// direction and colour boxes each call EnableChoices, because ticking one frees the controls next
// to it.
void KelMixPageBanner::AddOtherRow(wxWindow* panel, wxFlexGridSizer* grid, const KelEffectRow& row)
{
    switch (row.editId) {
    case MixBannerIds::kHorizontal:
        m_styleCheck = KelMakePageCheck(panel, MixBannerIds::kStyleCheck, row.labelId);
        KelAddRadioPair(panel, grid, m_styleCheck, MixBannerIds::kHorizontal, MixBannerIds::kVertical, kMixBannerText + 4, &m_radios[0]);
        m_styleCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableChoices(); });
        break;
    case MixBannerIds::kPositive:
        m_directionCheck = KelMakePageCheck(panel, MixBannerIds::kDirectionCheck, row.labelId);
        KelAddRadioPair(panel, grid, m_directionCheck, MixBannerIds::kPositive, MixBannerIds::kNegative, kMixBannerText + 7, &m_radios[2]);
        m_directionCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableChoices(); });
        break;
    case MixBannerIds::kTurnPositive:
        KelAddCheckPair(panel, grid, new wxStaticText(panel, wxID_ANY, KelPageText(row.labelId)), kMixBannerText + 7, true,
                        m_turnChecks);
        break;
    case MixBannerIds::kSwatch:
        m_colorCheck = KelMakePageCheck(panel, MixBannerIds::kColorCheck, row.labelId);
        m_backdrop.Create(panel, MixBannerIds::kSwatch, MixBannerIds::kColorButton);
        grid->Add(m_colorCheck, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_backdrop.MakeSizer());
        m_colorCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableChoices(); });
        break;
    default:
        // A row with no id listed above becomes the start position field, which OnKillActive and
        // both transfers use without a null check.
        m_startField = KelMakeStartPositionField(panel, grid, row.labelId, true);
        break;
    }
}

bool KelMixPageBanner::OnInitDialog()
{
    return KelMixEffectPage::OnInitDialog();
}

bool KelMixPageBanner::OnKillActive()
{
    // The edit's text is settled before the base class reads the page.
    m_startField->GetEdit()->UpdateText();
    return KelMixEffectPage::OnKillActive();
}

bool KelMixPageBanner::TransferDataToWindow()
{
    KelMixEffectPage::TransferDataToWindow();
    m_styleCheck->SetValue(m_style.decided);
    // One radio of each pair is selected even when the objects differ; the box beside it tells
    // whether the choice counts. Indexes 0 and 1 are the style pair, 2 and 3 the direction pair.
    m_radios[m_style.value == 1 ? 1 : 0]->SetValue(true);
    m_directionCheck->SetValue(m_direction.decided);
    m_radios[m_direction.value == 1 ? 3 : 2]->SetValue(true);
    for (int which = 0; which < 2; ++which) {
        KelSetCheckState(m_turnChecks[which], m_turns[which]);
    }
    m_colorCheck->SetValue(m_color.decided);
    m_startField->ChangeText(m_start.decided ? wxString::Format("%d", m_start.value) : wxString());
    return true;
}

bool KelMixPageBanner::TransferDataFromWindow()
{
    const wxString startText = m_startField->GetEdit()->GetValue();
    long start = 0;
    // Checks only that the text is a number. It is parsed again in ReadOwnControls, after the base
    // class has accepted its fields, so a failure in either check leaves this class's own values
    // unchanged.
    if (!startText.empty() && !startText.ToLong(&start)) {
        KelShowNumberMessage(m_startField->GetEdit(), 2047);
        return false;
    }
    if (!KelMixEffectPage::TransferDataFromWindow()) {
        return false;
    }
    ReadOwnControls();
    return true;
}

void KelMixPageBanner::ReadOwnControls()
{
    m_style = {m_radios[1]->GetValue() ? 1 : 0, m_styleCheck->GetValue()};
    m_direction = {m_radios[3]->GetValue() ? 1 : 0, m_directionCheck->GetValue()};
    for (int which = 0; which < 2; ++which) {
        m_turns[which] = KelGetCheckState(m_turnChecks[which]);
    }
    m_color = {m_backdrop.GetColor(), m_colorCheck->GetValue()};
    const wxString startText = m_startField->GetEdit()->GetValue();
    long start = 0;
    // An empty field keeps the last number but marks it undecided. The text "-5" gives the value
    // -5, decided.
    m_start = {startText.ToLong(&start) ? static_cast<int>(start) : m_start.value,
               !startText.empty() && startText.ToLong(&start)};
}

void KelMixPageBanner::EnableOthers(bool enable)
{
    m_startField->GetEdit()->Enable(enable);
    m_startField->GetSpin()->Enable(enable);
    m_styleCheck->Enable(enable);
    m_directionCheck->Enable(enable);
    for (wxCheckBox* turn : m_turnChecks) {
        turn->Enable(enable);
    }
    // The colour controls need both the banner and an object that has a backdrop.
    m_colorCheck->Enable(enable && m_colorAvailable);
    m_backdrop.GetSwatch()->Enable(enable && m_colorAvailable);
    // Runs last, since it sets the radios and the colour button from the boxes as well as the
    // switch.
    EnableChoices();
}

void KelMixPageBanner::TakeParamSetColors(const KelParamType& set)
{
    // Before the controls exist the loaded state decides; afterwards the box does, as it may have
    // changed since the last transfer.
    const bool decided = m_colorCheck ? m_colorCheck->GetValue() : m_color.decided;
    if (m_designation != 1 || !m_colorAvailable || !decided) {
        return;
    }
    m_color.value = set.backgroundColor.GetValue();
    m_backdrop.SetColor(m_color.value);
}

void KelMixPageBanner::EnableChoices()
{
    // Reads the check box rather than m_designation, so the controls follow a click before any
    // transfer. The mixed state counts as off here.
    const bool on = KelGetCheckState(m_form.GetCheck()) == 1;
    m_radios[0]->Enable(on && m_styleCheck->GetValue());
    m_radios[1]->Enable(on && m_styleCheck->GetValue());
    m_radios[2]->Enable(on && m_directionCheck->GetValue());
    m_radios[3]->Enable(on && m_directionCheck->GetValue());
    m_backdrop.EnableButton(on && m_colorAvailable && m_colorCheck->GetValue());
}
