/*
 * Edits a bitmap text event: the string and font here, and the parameter, times, colours, plane
 * and position through m_shared, whose controls this page places. Loading copies the event into
 * members, the transfer methods exchange them with the controls, and ApplyToEvent writes them
 * back. The font takes no part in the transfer back: ChooseFont changes m_font at once and
 * ShowFont displays it. Leaving the tab tests the text's length and width before the text is taken
 * into m_text.
 */
#include "pages/KelBitmapTextPage.h"

#include "app/base/KelMessageBox.h"
#include "app/controls/CEditEx2.h"
#include "core/KelTrack.h"
#include "graphics/KelBitmapTextEvent.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelDocumentGeometry.h"
#include "pages/KelLifetimeLimit.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"
#include "pages/dialogs/KelFontChoiceDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

namespace TextIds = KelBitmapTextIds;

constexpr std::uint32_t kBitmapTextText = kKelPageBitmapText * 1000;
constexpr std::uint32_t kBitmapTextTextLabel = kBitmapTextText + 1;
constexpr std::uint32_t kBitmapTextFontButton = kBitmapTextText + 2;
constexpr std::uint32_t kBitmapTextBoldLabel = kBitmapTextText + 3;
constexpr std::uint32_t kBitmapTextItalicLabel = kBitmapTextText + 4;
constexpr std::uint32_t kBitmapTextAttributeGroup = 90101;
constexpr std::uint32_t kBitmapTextColorLabel = 90102;
constexpr std::uint32_t kBitmapTextBackgroundLabel = 90103;

// The wipe sequence page is in this list but not in the limit list: its times hold the lifetime
// up, yet it does not take the lifetime as its own limit. The list is also used as afterWipePages.
constexpr int kBitmapTextMinimumPages[] = {kKelPageChangeColor, kKelPageWipeSequence};
constexpr int kBitmapTextLimitPages[] = {kKelPageChangeColor};

const KelFirstPageKind kBitmapTextShared{.backgroundLabelId = kBitmapTextBackgroundLabel,
                                         .minimumPages = kBitmapTextMinimumPages,
                                         .limitPages = kBitmapTextLimitPages,
                                         .afterWipePages = kBitmapTextMinimumPages};

} // namespace

int KelDisplayWidthOf(const KelTrack* track)
{
    const KelDataRoot* root = track ? track->GetDataRoot() : nullptr;
    if (!root) {
        // Without a track or data root the width is 0, which means unknown rather than a real
        // width; CheckText skips its width test when there is no track.
        return 0;
    }
    KelDisplayRect geometry;
    KelGetDisplayGeometry(*root, geometry);
    return geometry.GetSize().cx;
}

KelBitmapTextPage::KelBitmapTextPage()
    : KelEventPage(kKelPageBitmapText, kBitmapTextText), m_shared(kBitmapTextShared)
{
}

KelBitmapTextPage::~KelBitmapTextPage() = default;

void KelBitmapTextPage::SetLinkedPages(const KelSheetPages& pages)
{
    m_shared.LinkPages(pages);
    // A parameter set taken in the shared part also brings a font size. The rest of the font stays
    // as it is, and ShowFont does nothing while the controls do not exist.
    m_shared.SetOnParamTaken([this](const KelParamType& set) {
        m_font.font.size = set.fontSize;
        ShowFont();
    });
}

void KelBitmapTextPage::LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block)
{
    StoreTrack(track);
    const auto* text = dynamic_cast<const KelBitmapTextEvent*>(&event);
    if (!text) {
        return;
    }
    m_text = text->GetTextString();
    // Worked out at loading because it depends on the track's display width; ChooseFont uses it
    // later.
    m_largestSize = KelBitmapTextEvent::FontSizeLimit(KelDisplayWidthOf(&track));
    m_shared.Load(*text, track, block, GetTimeBase());
    m_valueA = text->GetParamValueA();
    m_valueB = text->GetParamValueB();
    m_font = KelFontOfEvent(*text);
}

void KelBitmapTextPage::ApplyToEvent(KelEvent& event)
{
    auto* text = dynamic_cast<KelBitmapTextEvent*>(&event);
    if (!text) {
        return;
    }
    const KelFirstPageValues& v = m_shared.Values();
    text->SetText(m_text);
    text->SetCoordinateFlags(KelCoordinateFlagsOf(v.xSystem, v.ySystem));
    // The lifetime before the display time: a later display time must not run past the latest time
    // with the old lifetime.
    text->SetLifetime(std::min(v.lifetime, KelLongestEffectTime(GetTimeBase())));
    text->SetCoordinates(v.x, v.y);
    text->SetParamValueA(m_valueA);
    text->SetParamValueB(m_valueB);
    text->SetTextColor(m_shared.TextColor().GetKelColor());
    text->SetBackdropColor(m_shared.BackgroundColor().GetKelColor());
    text->SetThirdColor(m_shared.EdgeColor().GetKelColor());
    text->SetParameter(v.parameter);
    text->SetDisplayPlane(KelPlaneOfIndex(v.planeIndex));
    text->SetTransparent(v.transparent == 1);
    text->SetTransparentColor(m_shared.TransparentColor().GetKelColor());
    // The block the event already belongs to comes first; an event without a parent falls back on
    // the block held by m_shared.
    KelBlock* block = event.GetParent() ? event.GetParent() : m_shared.GetBlock();
    text->SetDisplayTime(v.displayTime, false, block);
    // Bold is kept beside the font structure, not in it, so weight and bold are written as two
    // separate values.
    const KelBitmapTextFont& font = m_font.font;
    text->SetFontSize(font.size);
    text->SetFontName(font.faceName);
    text->SetWeight(font.weight);
    text->SetBold(m_font.bold);
    text->SetItalic(font.italic);
    text->SetStrikeOut(font.strikeOut);
    text->SetUnderline(font.underline);
    text->SetCharSet(font.charSet);
}

void KelBitmapTextPage::CreateControls(wxWindow* panel)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* grid = KelMakeFieldGrid();
    m_textField = new CEditEx2(panel, TextIds::kText, wxString(), wxDefaultPosition, wxSize(220, -1));
    KelAddFieldRow(panel, grid, kBitmapTextTextLabel, m_textField);
    m_shared.AddParameterRow(panel, grid);
    auto* fontRow = new wxBoxSizer(wxHORIZONTAL);
    // Read-only, because the font is changed through the button beside it and this field just
    // names the result.
    m_fontLabel = new wxTextCtrl(panel, TextIds::kFontLabel, wxString(), wxDefaultPosition, wxSize(160, -1),
                                 wxTE_READONLY);
    fontRow->Add(m_fontLabel, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* fontButton = new wxButton(panel, TextIds::kFont, KelPageText(kBitmapTextFontButton));
    fontRow->Add(fontButton, 0, wxALIGN_CENTER_VERTICAL);
    KelAddFieldRow(panel, grid, kBitmapTextFontButton, fontRow);
    // Fills the label cell, so that the check boxes line up under the fields.
    grid->AddSpacer(0);
    auto* styles = new wxBoxSizer(wxHORIZONTAL);
    m_bold = KelMakePageCheck(panel, TextIds::kBold, kBitmapTextBoldLabel);
    m_italic = KelMakePageCheck(panel, TextIds::kItalic, kBitmapTextItalicLabel);
    styles->Add(m_bold, 0, wxRIGHT, 12);
    styles->Add(m_italic, 0);
    grid->Add(styles, 0, wxALIGN_CENTER_VERTICAL);
    left->Add(grid, 0, wxALL | wxEXPAND, 6);

    wxStaticBoxSizer* attribute = KelMakePageGroup(panel, kBitmapTextAttributeGroup);
    // The colour controls are made as children of the static box, not of the panel, since they lie
    // inside it.
    wxWindow* box = attribute->GetStaticBox();
    wxFlexGridSizer* colors = KelMakeFieldGrid();
    m_shared.TextColor().Create(box, KelFirstPageIds::kTextColor, KelFirstPageIds::kTextColorButton);
    KelAddFieldRow(box, colors, kBitmapTextColorLabel, m_shared.TextColor().MakeSizer());
    m_shared.BackgroundColor().Create(box, KelFirstPageIds::kBackground, KelFirstPageIds::kBackgroundButton);
    KelAddFieldRow(box, colors, kBitmapTextBackgroundLabel, m_shared.BackgroundColor().MakeSizer());
    attribute->Add(colors, 0, wxALL | wxEXPAND, 6);
    left->Add(attribute, 0, wxALL | wxEXPAND, 6);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(m_shared.CreateTimeGroup(panel), 0, wxALL | wxEXPAND, 6);
    right->Add(m_shared.CreateDisplayGroup(panel), 0, wxALL | wxEXPAND, 6);
    top->Add(left, 0, wxEXPAND);
    top->Add(right, 1, wxEXPAND);
    panel->SetSizerAndFit(top);

    // Keeps OK disabled while the text is empty. Skip lets the edit's other handlers see the event
    // too.
    m_textField->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        EnableSheetOk(!m_textField->GetValue().IsEmpty());
    });
    fontButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseFont(); });
}

bool KelBitmapTextPage::OnInitDialog()
{
    // The result replaces m_font itself, so it is what ApplyToEvent writes even if the user
    // chooses no other font.
    m_font = KelOpeningFont(m_font);
    m_shared.InitDialog();
    m_textField->SetCodePageText(m_text);
    ShowFont();
    // The two boxes only display the font's bold and italic state; changing it goes through the
    // font dialog.
    m_bold->Enable(false);
    m_italic->Enable(false);
    // Sets the state of OK for the opening text, without relying on a text event from filling the
    // field.
    EnableSheetOk(!m_text.empty());
    return true;
}

bool KelBitmapTextPage::OnSetActive()
{
    // Times on the linked pages may have changed while another tab was in front, so the bounds are
    // worked out again on each return.
    m_shared.UpdateLifetimeBounds();
    return KelEventPage::OnSetActive();
}

bool KelBitmapTextPage::OnKillActive()
{
    m_shared.NormalizeEdits();
    // The order matters: the edits are normalised, then checked, and only a text that passes is
    // stored. After a refusal m_text still holds the last accepted text.
    return CheckText() && TransferDataFromWindow();
}

bool KelBitmapTextPage::CheckText()
{
    const std::string text = ReadText();
    std::uint32_t refusal = 0;
    // The length is tested first, and the width only if the length passes, so at most one of the
    // two messages appears. On a display 640 wide, a text measuring 640 is accepted and one of 641
    // is refused.
    if (KelBitmapTextTooLong(text)) {
        refusal = kKelMsgBitmapTextTooLong;
    } else if (GetTrack() && KelMeasureBitmapText(text, m_font.font).cx > KelDisplayWidthOf(GetTrack())) {
        refusal = kKelMsgBitmapTextTooWide;
    }
    if (refusal != 0) {
        KelMessageBox::ShowId(refusal, KelMsgIcon::Warning);
        m_textField->SetFocus();
        m_textField->Refresh();
        return false;
    }
    // The shared fields are checked only once the text itself has passed.
    return m_shared.CheckForLeave();
}

std::string KelBitmapTextPage::GetMainText() const
{
    // Once the field exists its present content counts, even if it has not been transferred;
    // before that the loaded text does.
    return m_textField ? ReadText() : m_text;
}

std::uint32_t KelBitmapTextPage::GetMainLifetime() const
{
    std::uint32_t lifetime = m_shared.Values().lifetime;
    // The same holds for the lifetime: the created field is read directly, ahead of the stored
    // value.
    if (m_shared.IsCreated()) {
        m_shared.LifetimeField().Read(lifetime);
    }
    return lifetime;
}

std::string KelBitmapTextPage::ReadText() const
{
    // The cut is made here so that the checks, the stored text and the font dialog's sample work
    // on the same string.
    return KelCutBitmapText(m_textField->GetCodePageText());
}

bool KelBitmapTextPage::TransferDataToWindow()
{
    if (!m_textField) {
        return true;
    }
    m_shared.ToWindow();
    m_textField->SetCodePageText(m_text);
    ShowFont();
    return true;
}

bool KelBitmapTextPage::TransferDataFromWindow()
{
    // Without controls there is nothing to read, and the loaded values stay in place for
    // ApplyToEvent.
    if (!m_textField) {
        return true;
    }
    // If the shared part refuses its fields, m_text is left alone. Length and width are not tested
    // here; OnKillActive does that before it calls this method.
    if (!m_shared.FromWindow()) {
        return false;
    }
    m_text = ReadText();
    return true;
}

void KelBitmapTextPage::ChooseFont()
{
    // The dialog works on a copy, so cancelling it leaves m_font unchanged.
    KelFontChoice choice = KelChoiceOfFont(m_font);
    if (!KelShowFontChoice(GetWindow(), choice, ReadText())) {
        return;
    }
    m_font = KelFontOfChoice(choice, m_largestSize);
    ShowFont();
}

void KelBitmapTextPage::ShowFont()
{
    // CreateControls makes the label before the two boxes and in the same run, so this one test
    // covers all three.
    if (!m_fontLabel) {
        return;
    }
    m_fontLabel->ChangeValue(wxString::FromUTF8(KelFontLabel(m_font)));
    m_bold->SetValue(m_font.bold);
    m_italic->SetValue(m_font.font.italic);
}
