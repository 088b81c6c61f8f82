/*
 * Finds a sheet's page by its dialog id, records the owner track with its time base, and lets a
 * page reach the sheet's OK button.
 */
#include "pages/KelEventPage.h"

#include "app/base/KelPropertySheetOnTop.h"
#include "pages/KelLifetimeLimit.h"
#include "pages/KelPageText.h"

KelEventPage* KelSheetPages::Find(int dialogId) const
{
    for (KelEventPage* page : m_pages) {
        if (page->GetDialogId() == dialogId) {
            return page;
        }
    }
    return nullptr;
}

KelEventPage::KelEventPage(int dialogId, std::uint32_t captionId)
    : KelPropertyPage(dialogId, KelPageText(captionId))
{
}

// Replaces the initial time base of 1, so it must run before a load reads GetTimeBase.
void KelEventPage::StoreTrack(KelTrack& track)
{
    m_track = &track;
    m_timeBase = KelTimeBaseOf(&track);
}

void KelEventPage::EnableSheetOk(bool enable)
{
    if (KelPropertySheetOnTop* sheet = GetSheet()) {
        if (wxWindow* ok = sheet->FindWindow(wxID_OK)) {
            ok->Enable(enable);
        }
    }
}
