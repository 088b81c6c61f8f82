/*
 * Edits a text block's text, paragraph alignment, width, spacing and backdrop colour. The plain
 * text edit holds the current text in every edition; in the Korean one a rich edit is shown
 * instead and each change is copied across. The width lives as the stored m_blockWidth and as the
 * pair m_mode and m_widthShown that the controls show. This page and the Parameter tab depend on
 * each other: the tab is told the width, and its font size sets the width's limits here, so the
 * width rules run again whenever this page is shown.
 */
#include "pages/KelTextBlockPage.h"

#include "app/base/KelMessageBox.h"
#include "app/base/KelPropertySheetOnTop.h"
#include "app/controls/KelNumEdit.h"
#include "app/textedit/KelEventTextEdit.h"
#include "core/KelEdition.h"
#include "core/KelTrack.h"
#include "graphics/KelGraphicsEnvironment.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelTextBlockEvent.h"
#include "pages/KelAlignedRichEdit.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"
#include "pages/KelParamPage.h"
#include "pages/dialogs/KelDialogFields.h"
#include "pages/dialogs/KelSpinBinding.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <algorithm>

namespace {

namespace Ids = KelTextBlockIds;

constexpr std::uint32_t kCaption = kKelPageTextBlock * 1000;
constexpr std::uint32_t kTextLabel = kCaption + 1;
constexpr std::uint32_t kLeftLabel = kCaption + 2;
constexpr std::uint32_t kCenterLabel = kCaption + 3;
constexpr std::uint32_t kRightLabel = kCaption + 4;
constexpr std::uint32_t kDisplayGroup = kCaption + 5;
constexpr std::uint32_t kWidthLabel = kCaption + 6;
constexpr std::uint32_t kSpacingLabel = kCaption + 7;
constexpr std::uint32_t kBackdropLabel = kCaption + 8;
constexpr std::uint32_t kTextTooLong = 20002;

} // namespace

// Draws four lines of 12, 8, 12 and 6 pixels inside a margin of 2. The second line, 8 wide, starts
// at 2 for left, at (16 - 8) / 2 = 4 for centre (1) and at 14 - 8 = 6 for right (2).
wxBitmap KelAlignmentBitmap(int alignment)
{
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    const int widths[] = {12, 8, 12, 6};
    for (int row = 0; row < 4; ++row) {
        const int width = widths[row];
        const int left = alignment == 1 ? (16 - width) / 2 : alignment == 2 ? 14 - width : 2;
        dc.DrawLine(left, 3 + row * 3, left + width, 3 + row * 3);
    }
    // The bitmap is returned while the DC still exists, so it must be deselected first.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

KelTextBlockPage::KelTextBlockPage() : KelEventPage(kKelPageTextBlock, kCaption) {}

KelTextBlockPage::~KelTextBlockPage() = default;

void KelTextBlockPage::SetLinkedPages(const KelSheetPages& pages)
{
    m_param = pages.FindAs<KelParamPage>(kKelPageParameter);
    TellParamPage();
}

// Waits until the page is linked and an event is loaded. SetLinkedPages and LoadFromEvent both
// call it, so they may come in either order.
void KelTextBlockPage::TellParamPage()
{
    if (m_param && m_loaded) {
        m_param->SetBlockWidth(m_mode, m_widthShown);
    }
}

void KelTextBlockPage::LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* /*block*/)
{
    StoreTrack(track);
    auto* textBlock = dynamic_cast<KelTextBlockEvent*>(&event);
    if (!textBlock) {
        return;
    }
    // Set for a text block alone; without it ApplyToEvent writes nothing, so defaults never
    // overwrite an event.
    m_loaded = true;
    int height = 0;
    KelReadDisplaySize(track, m_displayWidth, height);
    m_blockWidth = textBlock->GetBlockWidth();
    m_mode = KelWidthModeOf(m_blockWidth);
    // A negative spacing becomes 0 before the cast; -1 would otherwise turn into 4294967295.
    m_spacing = static_cast<std::uint32_t>(std::max(textBlock->GetSpacing(), 0));
    m_backdrop.SetColor(textBlock->GetBackgroundColor().GetValue());
    m_parameter = textBlock->GetParameter();
    m_text = textBlock->GetTextString();
    m_fontSize = textBlock->GetFontSize();
    // Uses the event's own font size for now; OnInitDialog works the shown width out again with
    // the Parameter tab's.
    m_widthShown = KelWidthShown(m_blockWidth, m_fontSize);
    TellParamPage();
}

// The linked Parameter tab's size wins, as the user may have changed it there; the loaded one
// serves a sheet without that tab.
int KelTextBlockPage::FontSize() const
{
    return m_param ? m_param->GetFontSize() : m_fontSize;
}

bool KelTextBlockPage::IsKorean() const
{
    return KelGetCurrentEdition() == kKelEditionKorean;
}

void KelTextBlockPage::CreateControls(wxWindow* panel)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* textRow = new wxBoxSizer(wxHORIZONTAL);
    textRow->Add(new wxStaticText(panel, wxID_ANY, KelPageText(kTextLabel)), 0, wxRIGHT, 6);
    // Both edits are made in every edition, and OnInitDialog hides the one that is not wanted.
    m_textEdit = new KelEventTextEdit(panel, Ids::kText, wxDefaultPosition, wxSize(300, 120));
    m_richEdit = new KelAlignedRichEdit(panel, Ids::kRichText);
    m_richEdit->SetMinSize(wxSize(300, 120));
    textRow->Add(m_textEdit, 1, wxEXPAND);
    textRow->Add(m_richEdit, 1, wxEXPAND);
    auto* side = new wxBoxSizer(wxVERTICAL);
    m_palette = new wxButton(panel, Ids::kPalette, ">>", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    side->Add(m_palette, 0, wxBOTTOM, 6);
    // The position in these arrays is the alignment number: 0 left, 1 centre, 2 right. Align, the
    // bitmaps and ShowCaretAlignment rely on that order.
    const int alignIds[3] = {Ids::kLeft, Ids::kCenter, Ids::kRight};
    const std::uint32_t alignLabels[3] = {kLeftLabel, kCenterLabel, kRightLabel};
    for (int i = 0; i < 3; ++i) {
        m_alignButtons[i] = new wxBitmapToggleButton(panel, alignIds[i], KelAlignmentBitmap(i));
        m_alignButtons[i]->SetToolTip(KelPageText(alignLabels[i]));
        side->Add(m_alignButtons[i], 0, wxBOTTOM, 2);
        m_alignButtons[i]->Bind(wxEVT_TOGGLEBUTTON, [this, i](wxCommandEvent&) { Align(i); });
    }
    textRow->Add(side, 0, wxLEFT, 6);
    top->Add(textRow, 1, wxALL | wxEXPAND, 8);

    wxStaticBoxSizer* display = KelMakePageGroup(panel, kDisplayGroup);
    wxWindow* box = display->GetStaticBox();
    wxFlexGridSizer* grid = KelMakeFieldGrid();
    auto* widthRow = new wxBoxSizer(wxHORIZONTAL);
    m_width = KelMakeSpinField(box, widthRow, Ids::kWidth, Ids::kWidthSpin, 4);
    m_modeList = new wxChoice(box, Ids::kWidthMode);
    widthRow->Add(m_modeList, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    KelAddFieldRow(box, grid, kWidthLabel, widthRow);
    m_spacingField.Create(box, Ids::kSpacing, Ids::kSpacingSpin);
    KelAddFieldRow(box, grid, kSpacingLabel, m_spacingField.MakeSizer());
    m_backdrop.Create(box, Ids::kBackdrop, Ids::kBackdropButton);
    KelAddFieldRow(box, grid, kBackdropLabel, m_backdrop.MakeSizer());
    display->Add(grid, 0, wxALL | wxEXPAND, 6);
    top->Add(display, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 8);
    panel->SetSizerAndFit(top);

    m_modeList->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseWidthMode(m_modeList->GetSelection()); });
    // Text events travel up from the child windows, so one handler on the panel serves both edits.
    // Those of the number and colour fields are skipped on to their other handlers.
    panel->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (event.GetId() == Ids::kText) {
            OnTextChanged();
        } else if (event.GetId() == Ids::kRichText) {
            OnRichTextChanged();
        } else {
            event.Skip();
        }
    });
    panel->Bind(KEL_EVT_TEXTEDIT_CARET_ALIGNMENT, [this](wxCommandEvent& event) {
        EnableSheetOk(!CurrentText().empty());
        ShowCaretAlignment(event.GetInt());
    });
    panel->Bind(KEL_EVT_TEXTEDIT_ESCAPE, [this](wxCommandEvent&) {
        if (KelPropertySheetOnTop* sheet = GetSheet()) {
            sheet->PressCancel();
        }
    });
    // A nonzero extra long moves the focus backward, zero moves it forward.
    panel->Bind(KEL_EVT_TEXTEDIT_TAB, [this](wxCommandEvent& event) {
        m_textEdit->Navigate(event.GetExtraLong() != 0 ? wxNavigationKeyEvent::IsBackward
                                                       : wxNavigationKeyEvent::IsForward);
    });
    // The wheel would scroll the page's text edit away from the caret; it is dropped.
    m_textEdit->Bind(wxEVT_MOUSEWHEEL, [](wxMouseEvent&) {});
    // The caret has already moved when the key or the mouse button is released, so the alignment
    // is read then.
    m_richEdit->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        event.Skip();
        ShowCaretAlignment(m_richEdit->GetParagraphAlignment(m_richEdit->GetCaretLine()));
    });
    m_richEdit->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        event.Skip();
        ShowCaretAlignment(m_richEdit->GetParagraphAlignment(m_richEdit->GetCaretLine()));
    });
    m_palette->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!KelEditionHasGlyphPalette(KelGetCurrentEdition())) {
            return;
        }
        // Without a graphics track the palette gets character code 0.
        const auto* track = dynamic_cast<const KelGraphicsTrack*>(GetTrack());
        m_textEdit->ShowGlyphPalette(KelGlyphPaletteMode(FontSize()), false,
                                     track ? track->GetCharacterCode() : 0);
    });
}

bool KelTextBlockPage::OnInitDialog()
{
    m_fontSize = FontSize();
    m_textEdit->SetFontManager(KelGetGraphicsEnvironment().GetFontManager());
    // The list's order must match KelWidthMode, because ReadWidthControls casts the selection to
    // it.
    for (std::uint32_t id : kKelWidthModeTexts) {
        m_modeList->Append(KelPageText(id));
    }
    m_widthShown = KelWidthShown(m_blockWidth, m_fontSize);
    m_palette->Enable(KelEditionHasGlyphPalette(KelGetCurrentEdition()));
    m_textEdit->SetText(m_text);
    m_width->SetStep(1, false);
    m_spacingField.SetUnit(1);
    m_spacingField.SetRange(0, kKelLargestSpacing);
    m_spacingField.SetTextLimitFor(kKelLargestSpacing);
    EnableSheetOk(!m_text.empty());
    ShowCaretAlignment(m_textEdit->GetCaretLineAlignment());
    if (IsKorean()) {
        m_richEdit->SetStoredText(m_text);
        m_richEdit->Show();
        m_textEdit->Hide();
    } else {
        m_richEdit->Hide();
    }
    GetWindow()->Layout();
    // Must come before the width rules: they begin by reading the controls, and a field not yet
    // filled would overwrite m_widthShown.
    TransferDataToWindow();
    RunWidthModeRules();
    return true;
}

// With nothing selected in the list the mode stays as it was, while the width is taken from the
// edit in any case.
void KelTextBlockPage::ReadWidthControls()
{
    if (!m_modeList) {
        return;
    }
    const int mode = m_modeList->GetSelection();
    if (mode != wxNOT_FOUND) {
        m_mode = static_cast<KelWidthMode>(mode);
    }
    m_widthShown = m_width->GetEdit()->GetIntValue();
    TellParamPage();
}

void KelTextBlockPage::ShowWidthControls()
{
    m_modeList->SetSelection(static_cast<int>(m_mode));
    m_width->ChangeText(wxString::Format("%d", m_widthShown));
}

// Takes the mode and width from the controls, fits the width to what the mode and font size allow,
// then shows the result and tells the Parameter tab. It runs at the start, on each showing of the
// page and on each choice of a mode.
void KelTextBlockPage::RunWidthModeRules()
{
    ReadWidthControls();
    // A font smaller than kKelNarrowestBlockFont counts as that size when the width's limits are
    // worked out.
    const int f = std::max(FontSize(), kKelNarrowestBlockFont);
    const KelNumberRange range = KelWidthRange(m_mode, f, f, m_displayWidth);
    if (m_mode == KelWidthMode::LayoutFixed) {
        // The field shows the font size, which the layout size takes; only the spin is held at 0.
        m_widthShown = FontSize();
        m_width->SetClickRange(0, 0, 4);
    } else {
        // The value is brought into the new range here, so a width that was valid in the former
        // mode cannot stay outside this one's limits.
        m_widthShown = std::clamp(m_widthShown, range.minimum, range.maximum);
        m_width->SetRange(range.minimum, range.maximum, range.textLimit);
    }
    const bool enable = m_mode != KelWidthMode::LayoutFixed;
    m_width->GetEdit()->Enable(enable);
    m_width->GetSpin()->Enable(enable);
    ShowWidthControls();
    TellParamPage();
}

// Serves the list's own event and direct calls alike; a mode other than 0 to 2, such as the list's
// -1 for no selection, is ignored. SetSelection raises no choice event, so this does not call
// itself again.
void KelTextBlockPage::ChooseWidthMode(int mode)
{
    if (mode < 0 || mode > 2) {
        return;
    }
    m_modeList->SetSelection(mode);
    RunWidthModeRules();
}

// Before the controls exist this is the loaded text. In the Korean edition the hidden plain edit
// still answers, as OnRichTextChanged keeps it up to date.
std::string KelTextBlockPage::CurrentText() const
{
    if (!m_textEdit) {
        return m_text;
    }
    return m_textEdit->GetText();
}

// Presses the button of this alignment and releases the others; a number outside 0 to 2 releases
// all three.
void KelTextBlockPage::ShowCaretAlignment(int alignment)
{
    for (int i = 0; i < 3; ++i) {
        if (m_alignButtons[i]) {
            m_alignButtons[i]->SetValue(i == alignment);
        }
    }
}

void KelTextBlockPage::Align(int alignment)
{
    if (IsKorean()) {
        m_richEdit->SetCaretParagraphAlignment(alignment);
        m_richEdit->SetFocus();
        // Called directly so that the new alignment reaches the plain edit even if the change
        // raises no text event.
        OnRichTextChanged();
    } else {
        if (alignment == 0) {
            m_textEdit->AlignSelectionLeft();
        } else if (alignment == 1) {
            m_textEdit->AlignSelectionCenter();
        } else {
            m_textEdit->AlignSelectionRight();
        }
        m_textEdit->SetFocus();
    }
    // A click on a button that is already down releases it; this presses it again, so the buttons
    // show the alignment just applied.
    ShowCaretAlignment(alignment);
}

void KelTextBlockPage::OnTextChanged()
{
    EnableSheetOk(!CurrentText().empty());
    ShowCaretAlignment(m_textEdit->GetCaretLineAlignment());
}

// Outside the Korean edition the rich edit is hidden and unfilled, and copying from it would wipe
// the real text.
void KelTextBlockPage::OnRichTextChanged()
{
    if (!IsKorean()) {
        return;
    }
    m_textEdit->SetText(m_richEdit->GetStoredText());
    EnableSheetOk(!m_richEdit->GetValue().empty());
}

bool KelTextBlockPage::OnSetActive()
{
    // The font size may have been changed on the Parameter tab meanwhile, which moves the width's
    // limits.
    if (IsCreated()) {
        RunWidthModeRules();
    }
    return KelEventPage::OnSetActive();
}

// Normalises the two numbers, then refuses a text that is too long before anything is stored. The
// message is followed by focus and a full selection in the edit that is visible, and the tab stays
// open.
bool KelTextBlockPage::OnKillActive()
{
    m_width->GetEdit()->UpdateText();
    m_spacingField.Normalize();
    const std::string text = IsKorean() ? m_richEdit->GetStoredText() : m_textEdit->GetText();
    if (!KelTextFits(text)) {
        KelMessageBox::Show(KelPageText(kTextTooLong), KelMsgIcon::Warning, KelMsgButtons::Ok, kTextTooLong);
        // The cast gives both branches the common type wxWindow*, which the conditional needs.
        wxWindow* edit = IsKorean() ? static_cast<wxWindow*>(m_richEdit) : m_textEdit;
        edit->SetFocus();
        if (IsKorean()) {
            m_richEdit->SelectAll();
        } else {
            m_textEdit->OnEditSelectAll();
        }
        return false;
    }
    m_textEdit->DestroyPopup();
    return TransferDataFromWindow();
}

bool KelTextBlockPage::TransferDataToWindow()
{
    if (!m_textEdit) {
        return true;
    }
    m_textEdit->SetText(m_text);
    if (IsKorean()) {
        m_richEdit->SetStoredText(m_text);
    }
    ShowWidthControls();
    m_spacingField.SetValue(m_spacing);
    return true;
}

// Everything is read into locals and checked first, so a refused width or spacing leaves all
// members, the text included, as they were. The members are then set together and the Parameter
// tab is told the new width.
bool KelTextBlockPage::TransferDataFromWindow()
{
    if (!m_textEdit) {
        return true;
    }
    const std::string text = IsKorean() ? m_richEdit->GetStoredText() : m_textEdit->GetText();
    int width = 0;
    if (!KelReadField(*m_width->GetEdit(), width)) {
        return false;
    }
    std::uint32_t spacing = 0;
    if (!m_spacingField.Read(spacing)) {
        KelShowNumberMessage(m_spacingField.GetEdit(), kKelLargestSpacing);
        return false;
    }
    // No selection (-1) is taken as mode 0.
    const KelWidthMode mode = static_cast<KelWidthMode>(std::max(m_modeList->GetSelection(), 0));
    // One character of the Parameter tab's font size must fit the block; the focus stays, no message.
    if (!KelBlockWidthFits(mode, FontSize(), m_displayWidth, width)) {
        m_width->GetEdit()->SetFocus();
        return false;
    }
    m_text = text;
    m_mode = mode;
    m_widthShown = width;
    m_spacing = spacing;
    // The stored width is rebuilt from the mode and the number; ApplyToEvent writes this one, not
    // m_widthShown.
    m_blockWidth = KelBlockWidthOf(mode, width);
    TellParamPage();
    return true;
}

void KelTextBlockPage::ApplyToEvent(KelEvent& event)
{
    auto* textBlock = dynamic_cast<KelTextBlockEvent*>(&event);
    if (!textBlock || !m_loaded) {
        return;
    }
    textBlock->SetBlockWidth(m_blockWidth);
    textBlock->SetSpacing(static_cast<std::int32_t>(m_spacing));
    textBlock->SetBackgroundColor(m_backdrop.GetKelColor());
    // The text is converted at this point and not on leaving the tab, because the font size can
    // still change on the Parameter tab afterwards.
    textBlock->SetText(KelTextForFontSize(m_text, FontSize(), KelGetCurrentEdition()));
    // The number as loaded: the Parameter tab, applied after, writes the author's choice.
    textBlock->SetParameter(m_parameter);
}
