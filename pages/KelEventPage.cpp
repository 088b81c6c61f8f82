#include "pages/KelEventPage.h"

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

void KelEventPage::StoreTrack(KelTrack& track)
{
    m_track = &track;
    m_timeBase = KelTimeBaseOf(&track);
}
