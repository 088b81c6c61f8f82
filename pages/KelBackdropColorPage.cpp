/*
 * Edits the time and colour of one backdrop colour entry through copies held in the page.
 * KelEditBackdropColorEntry loads the copies, runs a modal sheet with this one page and writes
 * them back only after OK, so a cancelled sheet leaves the entry as it was. LoadFromEvent must
 * come before the sheet opens, because OnInitDialog works out the time range from the track and
 * time base it stores.
 */
#include "pages/KelBackdropColorPage.h"

#include "app/base/KelPropertySheetOnTop.h"
#include "app/controls/KelNumEdit.h"
#include "graphics/KelBackdropColorEvent.h"
#include "pages/KelLifetimeLimit.h"
#include "pages/KelPageIds.h"
#include "pages/KelPageText.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

#include <limits>

namespace {

constexpr std::uint32_t kBackdropText = kKelPageBackdropColor * 1000;
constexpr std::uint32_t kBackdropColorCaption = 40301;
constexpr std::uint32_t kEntrySheetCaption = 2114;
constexpr std::uint32_t kLargestTime = std::numeric_limits<std::int32_t>::max();

} // namespace

KelBackdropColorPage::KelBackdropColorPage()
    : KelPropertyPage(kKelPageBackdropColor, KelPageText(kBackdropText)), m_color(kBackdropColorCaption)
{
}

void KelBackdropColorPage::LoadFromEvent(KelBackdropColorEvent& entry, KelTrack& track)
{
    m_track = &track;
    m_timeBase = KelTimeBaseOf(&track);
    m_time = entry.GetTime();
    m_color.SetColor(entry.GetColor().GetValue());
}

void KelBackdropColorPage::ApplyToEvent(KelBackdropColorEvent& entry)
{
    entry.SetColor(m_color.GetKelColor());
    entry.MoveTo(m_time, false);
}

void KelBackdropColorPage::CreateControls(wxWindow* panel)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* group = KelMakePageGroup(panel, kBackdropText + 1);
    wxWindow* box = group->GetStaticBox();
    wxFlexGridSizer* grid = KelMakeFieldGrid();
    m_timeField.Create(box, 305, 310);
    KelAddFieldRow(box, grid, kBackdropText + 2, m_timeField.MakeSizer());
    m_color.Create(box, 373, 1115);
    KelAddFieldRow(box, grid, kBackdropText + 3, m_color.MakeSizer());
    group->Add(grid, 0, wxALL | wxEXPAND, 8);
    top->Add(group, 0, wxALL | wxEXPAND, 8);
    panel->SetSizerAndFit(top);
}

bool KelBackdropColorPage::OnInitDialog()
{
    const std::uint32_t bound = KelTimeBoundFrom(KelContentsStartTicks(m_track), m_timeBase);
    m_timeField.SetUnit(m_timeBase);
    // The same bound sets the top of the range and the text limit, so both have to change
    // together.
    m_timeField.SetRange(0, bound);
    m_timeField.SetTextLimitFor(bound);
    return TransferDataToWindow();
}

bool KelBackdropColorPage::OnKillActive()
{
    m_timeField.Normalize();
    return TransferDataFromWindow();
}

bool KelBackdropColorPage::TransferDataToWindow()
{
    // Only the time needs a transfer; the colour stays in m_color from loading to applying.
    m_timeField.SetValue(m_time);
    return true;
}

bool KelBackdropColorPage::TransferDataFromWindow()
{
    std::uint32_t time = 0;
    // m_time is replaced only by a number that reads well and is at most 2147483647, the largest
    // signed 32-bit value; otherwise the old time stays.
    if (!m_timeField.Read(time) || time > kLargestTime) {
        KelShowNumberMessage(m_timeField.GetEdit(), kLargestTime);
        return false;
    }
    m_time = time;
    return true;
}

bool KelEditBackdropColorEntry(KelBackdropColorEvent& entry, wxWindow* parent, KelTrack* track)
{
    // A given track wins over the entry's own. With neither, the function ends before a dialog is
    // built.
    KelTrack* owner = track ? track : entry.GetTrack();
    if (!owner) {
        return false;
    }
    // Declared before the sheet, so the sheet, which is given the page's address, is destroyed
    // first.
    KelBackdropColorPage page;
    KelPropertySheetOnTop sheet(kEntrySheetCaption, parent, 0);
    page.LoadFromEvent(entry, *owner);
    sheet.AddPage(&page);
    if (sheet.DoModal() != wxID_OK) {
        return false;
    }
    page.ApplyToEvent(entry);
    return true;
}
