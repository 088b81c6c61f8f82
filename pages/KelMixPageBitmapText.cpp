/*
 * Loading takes the font of one representative event and compares the others with it; the dialog
 * edits that single font, and applying writes it into each bitmap text event. Two flags link these
 * steps: m_switch follows the check box, and m_accepted is cleared by loading and set only after a
 * successful width check. A page the user leaves untouched therefore writes nothing. Loading has
 * to come before the controls are filled, because they show only what it stored.
 */
#include "pages/KelMixPageBitmapText.h"

#include "app/base/KelMessageBox.h"
#include "core/KelAccessGuard.h"
#include "graphics/KelBitmapTextEvent.h"
#include "pages/KelBitmapTextPage.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"
#include "pages/dialogs/KelFontChoiceDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

namespace MixTextIds = KelBitmapTextIds;

constexpr int kMixBitmapTextDialog = KelMixPageDialogId(KelMixPageId::BitmapText);
// The title uses this number itself, the control labels offsets 1 to 4.
constexpr std::uint32_t kMixBitmapTextText = kMixBitmapTextDialog * 1000;

KelBitmapTextEvent* AsBitmapText(KelEvent* event)
{
    return event->GetKind() == kKelEventKindBitmapText ? dynamic_cast<KelBitmapTextEvent*>(event) : nullptr;
}

} // namespace

KelMixPageBitmapText::KelMixPageBitmapText()
    : KelPropertyPage(kMixBitmapTextDialog, KelPageText(kMixBitmapTextText))
{
}

void KelMixPageBitmapText::LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root,
                                          KelTrack* track)
{
    KelMixPage::LoadFromEvents(events, root, track);
    // Cleared on each load, so that acceptance for an earlier selection cannot carry over.
    m_accepted = false;
    const auto* first = dynamic_cast<const KelBitmapTextEvent*>(FindEventOfKind(kKelEventKindBitmapText));
    m_switch = first != nullptr;
    if (!first) {
        return;
    }
    m_font = KelFontOfEvent(*first);
    for (KelEvent* event : events) {
        if (const KelBitmapTextEvent* text = AsBitmapText(event)) {
            // One mismatch is final: fonts A, B, A turn the switch off at B, and the last A cannot
            // turn it on again.
            m_switch = m_switch && KelSameBitmapTextFont(KelFontOfEvent(*text), m_font);
        }
    }
}

void KelMixPageBitmapText::ApplyToEvents(const std::vector<KelEvent*>& events)
{
    // Both flags are needed, since unchecking the box leaves m_accepted as it was.
    if (!m_accepted || !m_switch) {
        return;
    }
    const KelBitmapTextFont& font = m_font.font;
    for (KelEvent* event : events) {
        KelBitmapTextEvent* text = AsBitmapText(event);
        if (!text) {
            continue;
        }
        KelAccessGuard guard(text, this);
        text->SetFontName(font.faceName);
        text->SetFontSize(font.size);
        text->SetWeight(font.weight);
        text->SetBold(m_font.bold);
        text->SetItalic(font.italic);
        text->SetStrikeOut(font.strikeOut);
        text->SetUnderline(font.underline);
        text->SetCharSet(font.charSet);
    }
}

void KelMixPageBitmapText::CreateControls(wxWindow* panel)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_check = KelMakePageCheck(panel, MixTextIds::kMixFontCheck, kMixBitmapTextText + 1);
    top->Add(m_check, 0, wxALL, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_fontButton = new wxButton(panel, MixTextIds::kFont, KelPageText(kMixBitmapTextText + 2));
    m_fontLabel = new wxTextCtrl(panel, MixTextIds::kFontLabel, wxString(), wxDefaultPosition,
                                 wxSize(180, -1), wxTE_READONLY);
    row->Add(m_fontButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(m_fontLabel, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxLEFT | wxRIGHT, 8);
    auto* styles = new wxBoxSizer(wxHORIZONTAL);
    m_bold = KelMakePageCheck(panel, MixTextIds::kBold, kMixBitmapTextText + 3);
    m_italic = KelMakePageCheck(panel, MixTextIds::kItalic, kMixBitmapTextText + 4);
    styles->Add(m_bold, 0, wxRIGHT, 12);
    styles->Add(m_italic, 0);
    top->Add(styles, 0, wxALL, 8);
    panel->SetSizerAndFit(top);
    m_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // Reads the box first, because the lines below depend on the new m_switch.
        TransferDataFromWindow();
        m_fontButton->Enable(m_switch);
        if (m_switch) {
            m_accepted = CheckFontFits();
        }
    });
    m_fontButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseFont(); });
}

bool KelMixPageBitmapText::OnInitDialog()
{
    TransferDataToWindow();
    // These two boxes only display the style; it is changed through the font dialog.
    m_bold->Enable(false);
    m_italic->Enable(false);
    m_fontButton->Enable(m_switch);
    return true;
}

bool KelMixPageBitmapText::TransferDataToWindow()
{
    if (!m_check) {
        return true;
    }
    m_check->SetValue(m_switch);
    ShowFont();
    return true;
}

bool KelMixPageBitmapText::TransferDataFromWindow()
{
    if (m_check) {
        m_switch = m_check->GetValue();
    }
    return true;
}

void KelMixPageBitmapText::ChooseFont()
{
    KelFontChoice choice = KelChoiceOfFont(KelOpeningFont(m_font));
    const KelBitmapTextEvent* first =
        dynamic_cast<const KelBitmapTextEvent*>(FindEventOfKind(kKelEventKindBitmapText));
    if (!KelShowFontChoice(GetWindow(), choice, first ? first->GetTextString() : std::string())) {
        return;
    }
    // CheckFontFits measures m_font, so the candidate must be stored before the test and the old
    // font kept for putting back.
    const KelBitmapTextPageFont previous = m_font;
    m_font = KelFontOfChoice(choice, KelBitmapTextEvent::FontSizeLimit(GetDisplayGeometry().GetSize().cx));
    if (CheckFontFits()) {
        m_accepted = true;
        ShowFont();
    } else {
        m_font = previous;
        // A rejected choice also withdraws an earlier acceptance: the old font shows again but is
        // not written until a later check succeeds.
        m_accepted = false;
    }
}

bool KelMixPageBitmapText::CheckFontFits() const
{
    // Without a track the measurement is skipped and the font counts as fitting.
    if (!GetTrack()) {
        return true;
    }
    // Equal widths pass: on a display 160 wide, a text of 160 fits and one of 161 brings the
    // warning.
    if (GetDisplayGeometry().GetSize().cx < KelMeasureWidestBitmapText(GetEvents(), m_font.font).cx) {
        KelMessageBox::ShowId(kKelMsgBitmapFontTooLarge, KelMsgIcon::Warning);
        return false;
    }
    return true;
}

void KelMixPageBitmapText::ShowFont()
{
    if (!m_fontLabel) {
        return;
    }
    // ChangeValue, unlike SetValue, sends no text event.
    m_fontLabel->ChangeValue(wxString::FromUTF8(KelFontLabel(m_font)));
    m_bold->SetValue(m_font.bold);
    m_italic->SetValue(m_font.font.italic);
}
