/*
 * Holds a text event's direction, attribute row and font size apart from the widgets that show
 * them, so the values can be loaded, read and applied even if the page is never shown. AddRows
 * makes the widgets and InitDialog, which needs them, fills them. Of the three, the font size
 * alone is read back from the window; the direction and the attribute go out as they were loaded.
 */
#include "pages/KelTextAttributeControls.h"

#include "app/controls/KelNumEdit.h"
#include "graphics/KelTextEvent.h"
#include "pages/KelPageText.h"
#include "pages/dialogs/KelDialogFields.h"
#include "pages/dialogs/KelSpinBinding.h"
#include "pages/dialogs/rules/KelParamSetValues.h"
#include "pages/rules/KelTextPageRules.h"

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>

namespace {

namespace Ids = KelTextAttributeIds;

constexpr std::uint32_t kFontSizeLabel = 90115;

} // namespace

KelTextAttributeControls::KelTextAttributeControls() = default;

KelTextAttributeControls::~KelTextAttributeControls() = default;

void KelTextAttributeControls::Load(const KelTextEvent& event)
{
    m_direction = event.GetParamValueA();
    m_attributeIndex = KelAttributeIndexOf(event.GetParamValueB());
    m_fontSize = event.GetFontSize();
}

void KelTextAttributeControls::AddRows(wxWindow* panel, wxFlexGridSizer* grid, std::uint32_t horizontalLabel,
                                       std::uint32_t verticalLabel, std::uint32_t attributeLabel)
{
    auto* direction = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a new group here, and the vertical button made next joins it, so that the
    // two exclude each other.
    m_horizontal = new wxRadioButton(panel, Ids::kHorizontal, KelPageText(horizontalLabel), wxDefaultPosition,
                                     wxDefaultSize, wxRB_GROUP);
    m_vertical = new wxRadioButton(panel, Ids::kVertical, KelPageText(verticalLabel));
    direction->Add(m_horizontal, 0, wxRIGHT, 8);
    direction->Add(m_vertical);
    // Fills the label column, since the two buttons carry their own labels.
    grid->AddSpacer(0);
    grid->Add(direction, 0, wxALIGN_CENTER_VERTICAL);
    m_attribute = new wxChoice(panel, Ids::kAttribute);
    KelAddFieldRow(panel, grid, attributeLabel, m_attribute);
    auto* size = new wxBoxSizer(wxHORIZONTAL);
    m_fontSizeField = KelMakeSpinField(panel, size, Ids::kFontSize, Ids::kFontSizeSpin, 3);
    KelAddFieldRow(panel, grid, kFontSizeLabel, size);
    // The direction and the attribute are the event's; these pages only show them.
    m_horizontal->Enable(false);
    m_vertical->Enable(false);
    m_attribute->Enable(false);
    m_fontSizeField->GetEdit()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        // wxWidgets needs focus events skipped, or the native edit may not handle the loss of
        // focus properly.
        event.Skip();
        Normalize();
    });
}

// Meant to run once after AddRows: a second call would append the attribute rows again. The list
// keeps the order of kKelAttributeRows, as its selection is the attribute index.
void KelTextAttributeControls::InitDialog(int largest)
{
    for (const KelAttributeRow& row : kKelAttributeRows) {
        m_attribute->Append(KelPageText(row.stringId));
    }
    m_fontSizeField->SetStep(2, true);
    SetLargest(largest);
    m_fontSizeField->GetEdit()->Enable(true);
    m_fontSizeField->GetSpin()->Enable(true);
    ToWindow();
}

void KelTextAttributeControls::SetLargest(int largest)
{
    const KelNumberRange range = KelFontSizeRange(largest);
    // Keeps the maximum the rule returns rather than the argument, also when there is no field
    // yet.
    m_largest = range.maximum;
    if (m_fontSizeField) {
        m_fontSizeField->SetRange(range.minimum, range.maximum, range.textLimit);
    }
}

void KelTextAttributeControls::ToWindow()
{
    if (!m_fontSizeField) {
        return;
    }
    m_horizontal->SetValue(m_direction != kKelTextVertical);
    m_vertical->SetValue(m_direction == kKelTextVertical);
    m_attribute->SetSelection(m_attributeIndex);
    m_fontSizeField->ChangeText(wxString::Format("%d", m_fontSize));
}

bool KelTextAttributeControls::FromWindow()
{
    if (!m_fontSizeField) {
        return true;
    }
    // Read into a local, so a refused text leaves the old font size in place.
    int size = 0;
    if (!KelReadField(*m_fontSizeField->GetEdit(), size)) {
        return false;
    }
    m_fontSize = size;
    return true;
}

int KelTextAttributeControls::ReadFontSize() const
{
    return m_fontSizeField ? m_fontSizeField->GetEdit()->GetIntValue() : m_fontSize;
}

// An empty edit is left empty, so that FromWindow still meets it as it is. Otherwise the edit's
// own update comes first and the result is made even: 37 becomes 36.
void KelTextAttributeControls::Normalize()
{
    if (!m_fontSizeField) {
        return;
    }
    KelNumEdit* edit = m_fontSizeField->GetEdit();
    if (edit->GetValue().empty()) {
        return;
    }
    edit->UpdateText();
    m_fontSizeField->ChangeText(wxString::Format("%d", KelEvenFontSize(edit->GetIntValue())));
}

// Takes the size as given, without clamping it or making it even.
void KelTextAttributeControls::TakeFontSize(int size)
{
    m_fontSize = size;
    if (m_fontSizeField) {
        m_fontSizeField->ChangeText(wxString::Format("%d", size));
    }
}

void KelTextAttributeControls::ApplyDirectionAndAttribute(KelTextEvent& event) const
{
    event.SetParamValueA(m_direction);
    // An attribute that is none of the list's is written back as it was loaded.
    if (m_attributeIndex >= 0) {
        event.SetParamValueB(KelAttributeValueAt(m_attributeIndex));
    }
}

void KelTextAttributeControls::Apply(KelTextEvent& event) const
{
    event.SetFontSize(m_fontSize);
}
