/*
 * Edits the size and colour of several rectangle events at once. LoadFromEvents takes the first
 * rectangle as the reference and keeps the width, height and colour decided as long as the other
 * rectangles match it. The transfer methods move these values between the members and the
 * controls, where an empty edit stands for an undecided side. ApplyToEvents writes from the
 * members, so TransferDataFromWindow, which OnKillActive runs, has to come first for typed sizes
 * to count.
 */
#include "pages/KelMixPageRectangle.h"

#include "app/controls/KelNumEdit.h"
#include "core/KelAccessGuard.h"
#include "graphics/KelRectangleEvent.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"
#include "pages/dialogs/KelDialogFields.h"
#include "pages/dialogs/KelSpinBinding.h"
#include "pages/picturerules/KelPictureFieldRules.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

namespace {

constexpr int kMixRectangleDialog = KelMixPageDialogId(KelMixPageId::Rectangle);
// Captions are numbered from the dialog's id times 1000; CreateControls adds 1 for the size group
// and 4 for the colour box.
constexpr std::uint32_t kMixRectangleText = kMixRectangleDialog * 1000;

KelRectangleEvent* AsMixRectangle(KelEvent* event)
{
    return event->GetKind() == kKelEventKindRectangle ? dynamic_cast<KelRectangleEvent*>(event) : nullptr;
}

// An undecided side shows empty.
void ShowSide(KelSpinBinding& field, bool decided, std::int32_t value)
{
    field.ChangeText(decided ? wxString::Format("%d", value) : wxString());
}

// A side is decided once its edit holds text.
bool ReadSide(KelSpinBinding& field, bool& decided, std::int32_t& value)
{
    if (field.GetEdit()->GetValue().IsEmpty()) {
        // The old value stays in place; while decided is false, ApplyToEvents does not use it.
        decided = false;
        return true;
    }
    int read = 0;
    // A failed read returns before anything is stored, so decided and value keep their last good
    // state.
    if (!KelReadField(*field.GetEdit(), read, kKelSmallestRectangleSide, kKelLargestRectangleSide)) {
        return false;
    }
    decided = true;
    value = read;
    return true;
}

} // namespace

KelMixPageRectangle::KelMixPageRectangle()
    : KelPropertyPage(kMixRectangleDialog, KelPageText(kMixRectangleText))
{
}

void KelMixPageRectangle::LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root,
                                         KelTrack* track)
{
    KelMixPage::LoadFromEvents(events, root, track);
    const auto* first = dynamic_cast<const KelRectangleEvent*>(FindEventOfKind(kKelEventKindRectangle));
    if (!first) {
        return;
    }
    const KelSize size = first->GetSize();
    m_width = size.cx;
    m_height = size.cy;
    m_color.SetColor(first->GetColor().GetValue());
    // The flags start true and can only fall: widths 100, 100 and 120 leave m_width at 100 with
    // m_widthDecided false, so the edit shows empty.
    m_widthDecided = m_heightDecided = m_colorCheck = true;
    for (KelEvent* event : events) {
        if (const KelRectangleEvent* rectangle = AsMixRectangle(event)) {
            m_widthDecided = m_widthDecided && rectangle->GetSize().cx == m_width;
            m_heightDecided = m_heightDecided && rectangle->GetSize().cy == m_height;
            m_colorCheck = m_colorCheck && rectangle->GetColor() == first->GetColor();
        }
    }
}

void KelMixPageRectangle::ApplyToEvents(const std::vector<KelEvent*>& events)
{
    for (KelEvent* event : events) {
        KelRectangleEvent* rectangle = AsMixRectangle(event);
        if (!rectangle) {
            continue;
        }
        KelAccessGuard guard(rectangle, this);
        if (m_widthDecided) {
            // The event's own height is read back, so an undecided side survives: 50 x 30 with
            // only a width of 100 decided becomes 100 x 30.
            rectangle->SetSize({m_width, rectangle->GetSize().cy});
        }
        if (m_heightDecided) {
            rectangle->SetSize({rectangle->GetSize().cx, m_height});
        }
        if (m_colorCheck) {
            rectangle->SetColor(m_color.GetKelColor());
        }
    }
}

void KelMixPageRectangle::CreateControls(wxWindow* panel)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_size.Create(panel, kMixRectangleText + 1), 0, wxALL, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_check = KelMakePageCheck(panel, KelRectangleIds::kMixColorCheck, kMixRectangleText + 4);
    m_color.Create(panel, KelRectangleIds::kColor, KelRectangleIds::kColorButton);
    row->Add(m_check, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(m_color.MakeSizer(), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    panel->SetSizerAndFit(top);
    m_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_colorCheck = m_check->GetValue();
        m_color.EnableButton(m_colorCheck);
    });
}

bool KelMixPageRectangle::OnInitDialog()
{
    m_size.SetRanges();
    TransferDataToWindow();
    m_color.EnableButton(m_colorCheck);
    return true;
}

bool KelMixPageRectangle::OnKillActive()
{
    // Normalize comes first, so the transfer reads the text it leaves in the edits.
    m_size.Normalize();
    return TransferDataFromWindow();
}

bool KelMixPageRectangle::TransferDataToWindow()
{
    // Before CreateControls has run there are no controls to fill, and the loaded members stand as
    // they are.
    if (!m_check) {
        return true;
    }
    ShowSide(*m_size.width, m_widthDecided, m_width);
    ShowSide(*m_size.height, m_heightDecided, m_height);
    m_check->SetValue(m_colorCheck);
    return true;
}

bool KelMixPageRectangle::TransferDataFromWindow()
{
    if (!m_check) {
        return true;
    }
    // The width is stored before the height is read, so a bad height returns false with the new
    // width kept and m_colorCheck unchanged.
    if (!ReadSide(*m_size.width, m_widthDecided, m_width) ||
        !ReadSide(*m_size.height, m_heightDecided, m_height)) {
        return false;
    }
    m_colorCheck = m_check->GetValue();
    return true;
}
