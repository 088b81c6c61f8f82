/*
 * Edits the text of a text event together with its colours, font size, times and position. Loading
 * copies the event into m_text and two control groups, m_shared and m_attributes; the window
 * transfers move these to and from the controls, and ApplyToEvent writes the copies back, so the
 * controls must have been read before it runs. Leaving the tab and pressing Enter go through the
 * same checks in CheckAndRead. The glyph field is the one the text is read from, also in the
 * Korean edition, where a plain field is shown and copied into it.
 */
#include "pages/KelTextPage.h"

#include "app/base/KelMessageBox.h"
#include "app/base/KelPropertySheetOnTop.h"
#include "app/controls/KelNumEdit.h"
#include "core/KelEdition.h"
#include "core/KelTextString.h"
#include "graphics/KelGraphicsEnvironment.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelTextEvent.h"
#include "pages/KelAlignedRichEdit.h"
#include "pages/KelEventSheet.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"
#include "pages/KelParamPage.h"
#include "pages/dialogs/KelSpinBinding.h"
#include "pages/rules/KelTextPageRules.h"
#include "terminal/glyphedit/KelGlyphEditCtrl.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

namespace Ids = KelTextPageIds;

// String ids follow from the page number: a page numbered 7 would have its caption at 7000 and its
// labels from 7001 on.
constexpr std::uint32_t kCaption = kKelPageText * 1000;
constexpr std::uint32_t kTextLabel = kCaption + 1;
constexpr std::uint32_t kHorizontalLabel = kCaption + 2;
constexpr std::uint32_t kVerticalLabel = kCaption + 3;
constexpr std::uint32_t kAttributeGroup = 90101;
constexpr std::uint32_t kBackgroundLabel = 90103;
constexpr std::uint32_t kTextTooLong = 20002;

constexpr int kEffectPages[] = {kKelPageChangeColor, kKelPageWipeSequence, kKelPageBanner,
                                kKelPageBlink,       kKelPageReverse,      kKelPageFade};
// The same pages as above except the wipe sequence.
constexpr int kLimitPages[] = {kKelPageChangeColor, kKelPageBanner, kKelPageBlink, kKelPageReverse,
                               kKelPageFade};
constexpr int kAfterWipePages[] = {kKelPageChangeColor, kKelPageWipeSequence};

const KelFirstPageKind kKind{kBackgroundLabel, kEffectPages, kLimitPages, kAfterWipePages, false};

bool IsKorean()
{
    return KelGetCurrentEdition() == kKelEditionKorean;
}

} // namespace

KelTextPage::KelTextPage() : KelEventPage(kKelPageText, kCaption), m_shared(kKind)
{
    // The parameter set is taken in m_shared but the font size lives in m_attributes, so the page
    // carries the size from one group to the other.
    m_shared.SetOnParamTaken([this](const KelParamType& set) { m_attributes.TakeFontSize(set.fontSize); });
}

void KelTextPage::SetLinkedPages(const KelSheetPages& pages)
{
    m_shared.LinkPages(pages);
}

// An event that is not a text event leaves m_loaded false, and ApplyToEvent then writes nothing.
void KelTextPage::LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block)
{
    StoreTrack(track);
    auto* text = dynamic_cast<KelTextEvent*>(&event);
    if (!text) {
        return;
    }
    m_loaded = true;
    m_shared.Load(*text, track, block, GetTimeBase());
    m_attributes.Load(*text);
    m_text = text->GetTextString();
    // Only the width is used afterwards: it sets the largest font size, which OnInitDialog hands
    // to the attribute controls.
    int width = 0;
    int height = 0;
    KelReadDisplaySize(track, width, height);
    m_attributes.SetLargest(KelLargestFontSizeFor(width));
}

void KelTextPage::CreateControls(wxWindow* panel)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* textRow = new wxBoxSizer(wxHORIZONTAL);
    textRow->Add(new wxStaticText(panel, wxID_ANY, KelPageText(kTextLabel)), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_textField = new KelGlyphEditCtrl(panel, Ids::kText, wxDefaultPosition, wxSize(360, 20));
    // Both fields share the row and OnInitDialog hides one of them. Without wxTE_PROCESS_ENTER the
    // plain field would send no wxEVT_TEXT_ENTER, and Enter would not reach PressEnter.
    m_plainField = new wxTextCtrl(panel, Ids::kPlainText, wxString(), wxDefaultPosition, wxSize(360, -1),
                                  wxTE_PROCESS_ENTER);
    textRow->Add(m_textField, 1, wxALIGN_CENTER_VERTICAL);
    textRow->Add(m_plainField, 1, wxALIGN_CENTER_VERTICAL);
    m_palette = new wxButton(panel, Ids::kPalette, ">>", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    textRow->Add(m_palette, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    top->Add(textRow, 0, wxALL | wxEXPAND, 8);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* parameter = KelMakeFieldGrid();
    m_shared.AddParameterRow(panel, parameter);
    left->Add(parameter, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 8);
    wxStaticBoxSizer* attribute = KelMakePageGroup(panel, kAttributeGroup);
    wxFlexGridSizer* grid = KelMakeFieldGrid();
    m_shared.AddColorRows(attribute->GetStaticBox(), grid);
    m_attributes.AddRows(attribute->GetStaticBox(), grid, kHorizontalLabel, kVerticalLabel, kAttributeGroup);
    m_shared.AddTransparencyRows(attribute->GetStaticBox(), grid);
    attribute->Add(grid, 0, wxALL | wxEXPAND, 6);
    left->Add(attribute, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 8);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(m_shared.CreateTimeGroup(panel), 0, wxRIGHT | wxBOTTOM | wxEXPAND, 8);
    right->Add(m_shared.CreateDisplayGroup(panel), 0, wxRIGHT | wxBOTTOM | wxEXPAND, 8);
    columns->Add(left, 0, wxEXPAND);
    columns->Add(right, 0, wxEXPAND);
    top->Add(columns, 0, wxEXPAND);
    panel->SetSizerAndFit(top);

    // Command events climb from a control to its parents, so this one handler hears the text
    // changes of the whole tab. Ids it does not deal with must be skipped so that other handlers
    // still get them.
    panel->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (event.GetId() == Ids::kText) {
            OnTextChanged();
        } else if (event.GetId() == Ids::kPlainText) {
            OnPlainTextChanged();
        } else if (event.GetId() == KelTextAttributeIds::kFontSize) {
            // The palette was opened for the size it showed.
            if (KelEditionHasGlyphPalette(KelGetCurrentEdition())) {
                m_textField->DestroyPopup();
            }
            event.Skip();
        } else {
            event.Skip();
        }
    });
    // Skipping lets the control finish its own focus handling; the text is then copied once more,
    // so the glyph field is up to date when focus moves on.
    m_plainField->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        OnPlainTextChanged();
    });
    panel->Bind(KEL_EVT_GLYPHEDIT_ENTER, [this](wxCommandEvent&) { PressEnter(); });
    panel->Bind(KEL_EVT_GLYPHEDIT_ESCAPE, [this](wxCommandEvent&) { PressEscape(); });
    m_plainField->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { PressEnter(); });
    m_palette->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenGlyphPalette(); });
}

bool KelTextPage::OnInitDialog()
{
    const std::int32_t edition = KelGetCurrentEdition();
    m_palette->Enable(KelEditionHasGlyphPalette(edition));
    m_textField->SetFontManager(KelGetGraphicsEnvironment().GetFontManager());
    m_shared.InitDialog();
    m_attributes.InitDialog(m_attributes.GetLargest());
    m_textField->SetText(m_text);
    EnableSheetOk(!m_text.empty());
    if (IsKorean()) {
        // ChangeValue sends no wxEVT_TEXT, unlike SetValue, so filling the field does not run
        // OnPlainTextChanged and convert the text back again.
        m_plainField->ChangeValue(KelSystemBytesToWx(m_text));
        m_plainField->Show();
        m_textField->Hide();
    } else {
        m_plainField->Hide();
    }
    // Hiding a field does not move its neighbour; the new layout gives the visible one the whole
    // row.
    GetWindow()->Layout();
    return true;
}

// Gives other tabs the text as it stands in the field, even before it is read into m_text. Until
// the controls exist the loaded text is returned.
std::string KelTextPage::GetMainText() const
{
    return m_textField ? m_textField->GetText() : m_text;
}

void KelTextPage::OnTextChanged()
{
    EnableSheetOk(!m_textField->GetText().empty());
}

void KelTextPage::OnPlainTextChanged()
{
    // Outside the Korean edition the plain field is hidden and never filled, so copying it would
    // replace the text with an empty one.
    if (!IsKorean()) {
        return;
    }
    m_textField->SetText(KelWxToSystemBytes(m_plainField->GetValue()));
    m_textField->Refresh();
    EnableSheetOk(!m_plainField->GetValue().empty());
}

// Uses the font size now in the control, not the last one read, so the palette fits what the user
// sees. A track that is not a graphics track gives character code 0.
void KelTextPage::OpenGlyphPalette()
{
    if (!KelEditionHasGlyphPalette(KelGetCurrentEdition())) {
        return;
    }
    const auto* track = dynamic_cast<const KelGraphicsTrack*>(GetTrack());
    m_textField->ShowGlyphPalette(KelGlyphPaletteMode(m_attributes.ReadFontSize()), false,
                                  track ? track->GetCharacterCode() : 0);
}

bool KelTextPage::OnSetActive()
{
    m_shared.UpdateLifetimeBounds();
    return KelEventPage::OnSetActive();
}

// The order matters: edits are normalised before they are checked, and m_text is replaced only
// after the length and the shared checks have passed. The first failure returns false and the
// later steps do not run.
bool KelTextPage::CheckAndRead()
{
    m_attributes.Normalize();
    m_shared.NormalizeEdits();
    if (!KelTextFits(m_textField->GetText())) {
        KelMessageBox::Show(KelPageText(kTextTooLong), KelMsgIcon::Warning, KelMsgButtons::Ok, kTextTooLong);
        // A hidden window cannot take the focus, so the field that this edition shows is chosen.
        wxWindow* field = IsKorean() ? static_cast<wxWindow*>(m_plainField) : m_textField;
        field->SetFocus();
        field->Refresh();
        return false;
    }
    if (!m_shared.CheckForLeave()) {
        return false;
    }
    return TransferDataFromWindow();
}

bool KelTextPage::OnKillActive()
{
    return CheckAndRead();
}

void KelTextPage::PressEnter()
{
    // Enter accepts the sheet exactly as OK does: the same normalising, checks and reading first.
    if (!CheckAndRead()) {
        return;
    }
    // Tests the text in the form ApplyToEvent will write, not as typed. When it has no output the
    // sheet stays open, even if the string itself holds bytes. CheckAndRead has just refreshed
    // both m_text and the font size used here.
    const std::string text = KelTextForFontSize(m_text, m_attributes.GetFontSize(), KelGetCurrentEdition());
    if (KelTextString(text).GetOutputLength() == 0) {
        m_textField->SetFocus();
        return;
    }
    if (KelPropertySheetOnTop* sheet = GetSheet()) {
        sheet->EndWithCloseCode(kKelCloseCodeEnter);
    }
}

void KelTextPage::PressEscape()
{
    // Nothing is written after Cancel: the text is kept, the other fields need no reading (and so show
    // no message about a number).
    m_text = m_textField->GetText();
    if (KelPropertySheetOnTop* sheet = GetSheet()) {
        sheet->SetCloseCode(kKelCloseCodeEscape);
        sheet->PressCancel();
    }
}

bool KelTextPage::TransferDataToWindow()
{
    // Before CreateControls there is nothing to fill, which counts as success.
    if (!m_textField) {
        return true;
    }
    m_textField->SetText(m_text);
    m_shared.ToWindow();
    m_attributes.ToWindow();
    return true;
}

bool KelTextPage::TransferDataFromWindow()
{
    if (!m_textField) {
        return true;
    }
    // Either group can refuse its values; m_text then keeps its former content.
    if (!m_shared.FromWindow() || !m_attributes.FromWindow()) {
        return false;
    }
    m_text = m_textField->GetText();
    return true;
}

// Works from the members alone and does not look at the controls. Without the m_loaded test, a
// page that was never filled would overwrite the event with its defaults.
void KelTextPage::ApplyToEvent(KelEvent& event)
{
    auto* text = dynamic_cast<KelTextEvent*>(&event);
    if (!text || !m_loaded) {
        return;
    }
    text->SetText(KelTextForFontSize(m_text, m_attributes.GetFontSize(), KelGetCurrentEdition()));
    KelApplyTextAttributes(*text, m_shared, m_attributes);
}
