/*
 * Edits the width, spacing and backdrop colour of several text blocks at once. A width exists in
 * two forms: m_widthShown is the number in the edit, and m_blockWidth is what the event stores,
 * derived from the mode and the shown number. The permitted range depends on the font size, so
 * OnSetActive fetches it again from the Base tab and reruns the width rules each time the created
 * page is shown. ApplyToEvents uses the members alone, which TransferDataFromWindow has to fill
 * first.
 */
#include "pages/KelMixPageTextBlock.h"

#include "app/controls/KelNumEdit.h"
#include "core/KelAccessGuard.h"
#include "graphics/KelTextBlockEvent.h"
#include "pages/KelMixPageBase.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"
#include "pages/dialogs/KelDialogFields.h"
#include "pages/dialogs/KelSpinBinding.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>

#include <algorithm>

namespace {

namespace Ids = KelMixTextBlockIds;

constexpr int kDialog = 2032;
constexpr std::uint32_t kCaption = kDialog * 1000;
// Captions count up from the dialog's id times 1000, so the group's caption is 2032001.
constexpr std::uint32_t kGroup = kCaption + 1;
constexpr std::uint32_t kWidthLabel = kCaption + 2;
constexpr std::uint32_t kSpacingLabel = kCaption + 3;
constexpr std::uint32_t kBackdropLabel = kCaption + 4;

std::vector<const KelTextBlockEvent*> TextBlocksOf(const std::vector<KelEvent*>& events)
{
    std::vector<const KelTextBlockEvent*> blocks;
    for (const KelEvent* event : events) {
        if (event->GetKind() == kKelEventKindTextBlock) {
            if (const auto* textBlock = dynamic_cast<const KelTextBlockEvent*>(event)) {
                blocks.push_back(textBlock);
            }
        }
    }
    return blocks;
}

} // namespace

KelMixPageTextBlock::KelMixPageTextBlock() : KelPropertyPage(kDialog, KelPageText(kCaption)) {}

KelMixPageTextBlock::~KelMixPageTextBlock() = default;

void KelMixPageTextBlock::SetLinkedPages(const KelMixSheetPages& pages)
{
    SetBasePage(pages.FindAs<KelMixPageBase>(KelMixPageId::Base));
}

void KelMixPageTextBlock::LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root,
                                         KelTrack* track)
{
    KelMixPage::LoadFromEvents(events, root, track);
    // The blocks come from m_events, not from the argument, so the base class has to load first.
    const std::vector<const KelTextBlockEvent*> blocks = TextBlocksOf(m_events);
    if (blocks.empty()) {
        return;
    }
    // The largest font among the blocks sets the limit, because one width has to suit them all;
    // the starting value keeps the result from falling below kKelNarrowestBlockFont.
    m_fontSize = kKelNarrowestBlockFont;
    for (const KelTextBlockEvent* block : blocks) {
        m_fontSize = std::max(m_fontSize, block->GetFontSize());
    }
    const KelTextBlockEvent& representative = *blocks.front();
    m_blockWidth = representative.GetBlockWidth();
    // The mode has to be known before the block width can be turned into the number shown.
    m_mode = KelWidthModeOf(m_blockWidth);
    m_widthShown = KelWidthShown(m_blockWidth, m_fontSize);
    m_widthChecked = true;
    // A negative spacing becomes 0 before the cast; -3 would otherwise turn into 4294967293.
    m_spacing = {static_cast<std::uint32_t>(std::max(representative.GetSpacing(), 0)), true};
    m_backdropChecked = true;
    m_backdrop.SetColor(representative.GetBackgroundColor().GetValue());
    // The flags start true and can only fall, so one differing block is enough to clear a box or
    // empty the spacing. The first block's values remain as the ones offered.
    for (const KelTextBlockEvent* block : blocks) {
        const KelWidthMode mode = KelWidthModeOf(block->GetBlockWidth());
        // Blocks of the layout size agree by their mode alone.
        if (mode != m_mode || (mode != KelWidthMode::LayoutFixed &&
                               KelWidthShown(block->GetBlockWidth(), m_fontSize) != m_widthShown)) {
            m_widthChecked = false;
        }
        if (block->GetSpacing() != representative.GetSpacing()) {
            m_spacing.decided = false;
        }
        if (block->GetBackgroundColor() != representative.GetBackgroundColor()) {
            m_backdropChecked = false;
        }
    }
}

int KelMixPageTextBlock::BaseFontSize() const
{
    // Without a linked Base tab the size found while loading stays in use. With one, its decided
    // font size wins, and an undecided one gives way to the size that tab reports for text blocks.
    if (!m_base) {
        return m_fontSize;
    }
    return m_base->GetFontSize().decided ? m_base->GetFontSize().value : m_base->GetTextBlockFontSize();
}

void KelMixPageTextBlock::CreateControls(wxWindow* panel)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* group = KelMakePageGroup(panel, kGroup);
    wxWindow* box = group->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 6, 12);
    m_widthCheck = KelMakePageCheck(box, Ids::kWidthCheck, kWidthLabel);
    auto* widthRow = new wxBoxSizer(wxHORIZONTAL);
    m_width = KelMakeSpinField(box, widthRow, Ids::kWidth, Ids::kWidthSpin, 4);
    m_modeList = new wxChoice(box, Ids::kWidthMode);
    widthRow->Add(m_modeList, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    grid->Add(m_widthCheck, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(widthRow, 0, wxALIGN_CENTER_VERTICAL);
    m_spacingField.Create(box, Ids::kSpacing, Ids::kSpacingSpin);
    KelAddFieldRow(box, grid, kSpacingLabel, m_spacingField.MakeSizer());
    m_backdropCheck = KelMakePageCheck(box, Ids::kBackdropCheck, kBackdropLabel);
    m_backdrop.Create(box, Ids::kBackdrop, Ids::kBackdropButton);
    grid->Add(m_backdropCheck, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_backdrop.MakeSizer(), 0, wxALIGN_CENTER_VERTICAL);
    group->Add(grid, 0, wxALL | wxEXPAND, 6);
    top->Add(group, 0, wxALL | wxEXPAND, 8);
    panel->SetSizerAndFit(top);

    m_modeList->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseWidthMode(m_modeList->GetSelection()); });
    for (wxCheckBox* check : {m_widthCheck, m_backdropCheck}) {
        // Both boxes share this handler, since ReadChecks takes in both states before Enable acts
        // on them.
        check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            ReadChecks();
            Enable();
        });
    }
}

bool KelMixPageTextBlock::OnInitDialog()
{
    m_fontSize = BaseFontSize();
    // The list's index is cast straight to KelWidthMode, so these texts must stand in the order of
    // the enumerators.
    for (std::uint32_t id : kKelWidthModeTexts) {
        m_modeList->Append(KelPageText(id));
    }
    m_width->GetEdit()->SetAllowEmpty(true);
    m_width->SetStep(1, false);
    // The range is applied before Show, because it may also move m_widthShown into bounds.
    ApplyWidthRange();
    m_spacingField.SetAllowEmpty(true);
    m_spacingField.SetUnit(1);
    m_spacingField.SetRange(0, kKelLargestSpacing);
    m_spacingField.SetTextLimitFor(kKelLargestSpacing);
    Show();
    Enable();
    return true;
}

void KelMixPageTextBlock::ApplyWidthRange()
{
    const int f = std::max(m_fontSize, kKelNarrowestBlockFont);
    // Mode 1 starts at the font size itself; the room of mode 2 leaves one character of at least 12.
    const KelNumberRange range = KelWidthRange(m_mode, m_fontSize, f, GetDisplayGeometry().GetSize().cx);
    if (m_mode == KelWidthMode::LayoutFixed) {
        // The layout mode takes its width from the font size, so there is no range to click
        // through and m_widthShown is not clamped.
        m_width->SetClickRange(0, 0, 4);
    } else {
        m_width->SetRange(range.minimum, range.maximum, range.textLimit);
        // The number follows the limits: with a range of 24 to 300, a shown 10 becomes 24. Callers
        // show the result afterwards.
        m_widthShown = std::clamp(m_widthShown, range.minimum, range.maximum);
    }
}

// Brings mode, range, shown number and stored width back into step after the mode or the font size
// has changed. The order matters: the range depends on the mode, the shown number is clamped to
// the range, and m_blockWidth is worked out from the clamped number.
void KelMixPageTextBlock::RunWidthModeRules()
{
    const int mode = m_modeList->GetSelection();
    // With no selection the earlier mode holds, and likewise an empty edit below keeps the earlier
    // number.
    if (mode != wxNOT_FOUND) {
        m_mode = static_cast<KelWidthMode>(mode);
    }
    if (!m_width->GetEdit()->GetValue().empty()) {
        m_widthShown = m_width->GetEdit()->GetIntValue();
    }
    if (m_mode == KelWidthMode::LayoutFixed) {
        m_widthShown = m_fontSize;
    }
    ApplyWidthRange();
    m_blockWidth = KelBlockWidthOf(m_mode, m_widthShown);
    Show();
    Enable();
}

void KelMixPageTextBlock::ChooseWidthMode(int mode)
{
    // This also turns away wxNOT_FOUND, which is -1.
    if (mode < 0 || mode > 2) {
        return;
    }
    // SetSelection sends no wxEVT_CHOICE, so calling this from the list's own handler does not
    // loop.
    m_modeList->SetSelection(mode);
    RunWidthModeRules();
}

void KelMixPageTextBlock::ReadChecks()
{
    m_widthChecked = m_widthCheck->GetValue();
    m_backdropChecked = m_backdropCheck->GetValue();
}

void KelMixPageTextBlock::Enable()
{
    m_modeList->Enable(m_widthChecked);
    // In the layout mode the number is not the user's to choose, so the edit stays closed even
    // while the box is checked.
    const bool field = m_widthChecked && m_mode != KelWidthMode::LayoutFixed;
    m_width->GetEdit()->Enable(field);
    m_width->GetSpin()->Enable(field);
    m_backdrop.EnableButton(m_backdropChecked);
}

void KelMixPageTextBlock::Show()
{
    m_widthCheck->SetValue(m_widthChecked);
    m_modeList->SetSelection(static_cast<int>(m_mode));
    m_width->ChangeText(wxString::Format("%d", m_widthShown));
    KelShowMixValue(m_spacingField, m_spacing);
    m_backdropCheck->SetValue(m_backdropChecked);
}

bool KelMixPageTextBlock::OnSetActive()
{
    // The rules touch the controls, so they wait until the page has been created.
    if (IsCreated()) {
        m_fontSize = BaseFontSize();
        RunWidthModeRules();
    }
    return KelPropertyPage::OnSetActive();
}

bool KelMixPageTextBlock::OnKillActive()
{
    m_width->GetEdit()->UpdateText();
    m_spacingField.Normalize();
    return TransferDataFromWindow();
}

bool KelMixPageTextBlock::TransferDataToWindow()
{
    if (m_modeList) {
        Show();
        Enable();
    }
    return true;
}

bool KelMixPageTextBlock::TransferDataFromWindow()
{
    if (!m_modeList) {
        return true;
    }
    ReadChecks();
    // An unchecked width is not validated, so a leftover number in a closed edit cannot keep the
    // user on the page.
    if (m_widthChecked) {
        int width = 0;
        if (!KelReadField(*m_width->GetEdit(), width)) {
            return false;
        }
        // No selection gives -1, which max turns into 0, the first mode.
        const KelWidthMode mode = static_cast<KelWidthMode>(std::max(m_modeList->GetSelection(), 0));
        // The fit is tested on local values; on failure the mode and both widths keep their last
        // accepted state.
        if (!KelBlockWidthFits(mode, m_fontSize, GetDisplayGeometry().GetSize().cx, width)) {
            m_width->GetEdit()->SetFocus();
            return false;
        }
        m_mode = mode;
        m_widthShown = width;
        m_blockWidth = KelBlockWidthOf(mode, width);
    }
    // By this point an accepted width is already stored, even if the spacing then fails.
    return KelReadMixValue(m_spacingField, m_spacing, false);
}

void KelMixPageTextBlock::ApplyToEvents(const std::vector<KelEvent*>& events)
{
    for (KelEvent* event : events) {
        auto* textBlock =
            event->GetKind() == kKelEventKindTextBlock ? dynamic_cast<KelTextBlockEvent*>(event) : nullptr;
        if (!textBlock) {
            continue;
        }
        KelAccessGuard guard(textBlock, this);
        if (m_widthChecked) {
            // All blocks receive the same stored width, as worked out at the last transfer or mode
            // change.
            textBlock->SetBlockWidth(m_blockWidth);
        }
        if (m_spacing.decided) {
            textBlock->SetSpacing(static_cast<std::int32_t>(m_spacing.value));
        }
        if (m_backdropChecked) {
            textBlock->SetBackgroundColor(m_backdrop.GetKelColor());
        }
    }
}
