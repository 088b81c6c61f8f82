/*
 * Runs the modal sheet of one event from its kind's table row. The factory makes the pages, which
 * enter a lookup so they can find each other; they are linked and loaded before the sheet opens,
 * and write back to the event only after it closes with OK. Pages outlive the sheet that shows
 * them.
 */
#include "pages/KelEventSheet.h"

#include "app/base/KelPropertySheetOnTop.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEvent.h"
#include "pages/KelEffectPage.h"
#include "pages/KelEventSheetTable.h"
#include "pages/KelPageFactory.h"

#include <memory>
#include <vector>

namespace {

struct BuiltPages {
    std::vector<std::unique_ptr<KelEventPage>> pages;
    KelSheetPages lookup;
    // Of `pages`, those the sheet shows, in order.
    std::vector<KelEventPage*> shown;

    // Popping from the back fixes the order of destruction, last page first, which the vector's
    // own destructor does not promise.
    ~BuiltPages()
    {
        while (!pages.empty()) {
            pages.pop_back();
        }
    }
};

void MakePages(const KelEventSheetKind& row, const KelPageFactory& factory, KelTrack* track, BuiltPages& out)
{
    const auto make = [&](int id, bool show) {
        std::unique_ptr<KelEventPage> page = factory.Make(id);
        // A page the factory cannot make is left out of all three lists, so the later loops need
        // no null checks.
        if (!page) {
            return;
        }
        page->BindTrack(track);
        out.lookup.Add(page.get());
        if (show) {
            out.shown.push_back(page.get());
        }
        out.pages.push_back(std::move(page));
    };
    for (int id : row.pages) {
        make(id, true);
    }
    for (int id : row.hiddenPages) {
        make(id, false);
    }
}

} // namespace

bool KelRunEventSheet(KelEvent& event, wxWindow* parent, KelBlock* block, int firstPage)
{
    return KelRunEventSheet(event, parent, block, firstPage, KelPageFactory::Program());
}

bool KelRunEventSheet(KelEvent& event, wxWindow* parent, KelBlock* block, int firstPage,
                      const KelPageFactory& factory)
{
    const KelEventSheetKind* row = KelFindEventSheetKind(event.GetKind());
    // Without a block from the caller, the event's parent supplies the track and is what the pages
    // get as their block.
    KelBlock* holder = block ? block : event.GetParent();
    KelTrack* track = holder ? holder->GetTrack() : nullptr;
    if (!row || !track) {
        return false;
    }
    BuiltPages built;
    MakePages(*row, factory, track, built);
    if (built.shown.empty()) {
        return false;
    }
    auto sheet = std::make_unique<KelPropertySheetOnTop>(row->captionId, parent, 0);
    // Null when the factory did not make the row's first page; the effect pages then get their
    // limit below instead of from that page.
    KelEventPage* main = built.lookup.Find(row->pages.front());
    const auto linkedEarly = [main](const KelEventPage* page) {
        return page == main || page->LinksBeforeLoad();
    };
    for (const auto& page : built.pages) {
        if (linkedEarly(page.get())) {
            page->SetLinkedPages(built.lookup);
        }
    }
    if (!main) {
        for (const auto& page : built.pages) {
            if (auto* effect = dynamic_cast<KelEffectPage*>(page.get())) {
                effect->SetLifetimeLimit(event.GetLifetime());
            }
        }
    }
    // The loop covers hidden pages too. The main page, when made, stands first and so loads before
    // its partners.
    for (const auto& page : built.pages) {
        page->LoadFromEvent(event, *track, holder);
    }
    for (const auto& page : built.pages) {
        if (!linkedEarly(page.get())) {
            page->SetLinkedPages(built.lookup);
        }
    }
    for (KelEventPage* page : built.shown) {
        sheet->AddPage(page);
        if (page->GetDialogId() == firstPage) {
            sheet->SetActivePage(page);
        }
    }
    sheet->SetSmallIcon(row->iconId, KelSheetIcon(row->iconId));
    const int result = sheet->DoModal();
    // Only the text sheet can end with 0 and still count as OK, and only if the Enter close code
    // was left; the code is read while the sheet still exists.
    const bool enter =
        event.GetKind() == kKelEventKindText && result == 0 && sheet->GetCloseCode() == kKelCloseCodeEnter;
    const bool ok = result == wxID_OK || enter;
    if (ok) {
        for (const auto& page : built.pages) {
            page->ApplyToEvent(event);
        }
    }
    // The sheet goes first, while the pages added to it are still alive; `built` destroys them on
    // return.
    sheet.reset();
    return ok;
}
