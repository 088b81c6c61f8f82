/*
 * Builds the attribute sheet for several selected events and carries its pages from creation to
 * the final write. The constructor makes the pages the factory offers, puts an access guard on
 * each and links them with one another. Show loads the requested pages and runs the dialog; Apply
 * is a separate call that writes the pages named in the request's applied list. Events and track
 * come from the request throughout, and the pages live until the sheet object is destroyed.
 */
#include "pages/KelMultiEventSheet.h"

#include "app/base/KelPropertySheetOnTop.h"
#include "core/KelAccessGuard.h"
#include "core/KelTrack.h"
#include "graphics/KelEvent.h"
#include "pages/KelLifetimeLimit.h"
#include "pages/KelMixEffectPage.h"
#include "pages/KelMixPage.h"
#include "pages/KelPageFactory.h"
#include "pages/KelPageIds.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint32_t kCaption = 25046;

// Every page the sheet may show, in the order they are constructed.
constexpr KelMixPageId kAllPages[] = {
    KelMixPageId::Base,        KelMixPageId::TextBlock,  KelMixPageId::Image,
    KelMixPageId::ImageTile,   KelMixPageId::Bitmap,     KelMixPageId::BitmapTile,
    KelMixPageId::Rectangle,   KelMixPageId::BitmapText, KelMixPageId::Banner,
    KelMixPageId::Blink,       KelMixPageId::Fade,       KelMixPageId::Move,
    KelMixPageId::ChangeColor, KelMixPageId::Reverse,    KelMixPageId::BackdropColor,
    KelMixPageId::WipeSeq,
};

} // namespace

KelMultiEventSheet::KelMultiEventSheet(const KelAttributeSheetRequest& request)
    : KelMultiEventSheet(request, KelPageFactory::Program())
{
}

KelMultiEventSheet::KelMultiEventSheet(const KelAttributeSheetRequest& request, const KelPageFactory& factory)
    : m_request(request)
{
    KelMixSheetPages lookup;
    for (KelMixPageId id : kAllPages) {
        // The factory may return nothing for an id; such a page is left out, and FindPage then
        // gives null for it.
        if (std::unique_ptr<KelMixPage> page = factory.Make(id)) {
            m_guards.push_back(std::make_unique<KelAccessGuard>(page.get(), m_request.track));
            lookup.Add(id, page.get());
            m_pages.push_back({id, std::move(page)});
        }
    }
    // Linking only stores partners, so every page gets its partners before any page loads: the Base page
    // and the Text Block page read theirs while loading.
    for (const Page& p : m_pages) {
        // The lookup lives only as long as this constructor, so a page must keep the partners it
        // needs, not a reference to the lookup.
        p.page->SetLinkedPages(lookup);
    }
}

KelMultiEventSheet::~KelMultiEventSheet()
{
    // The order matters: the dialog goes before the pages added to it, and the guards before the
    // pages they point to. The pages then go last to first, the reverse of their construction.
    m_sheet.reset();
    m_guards.clear();
    while (!m_pages.empty()) {
        m_pages.pop_back();
    }
}

KelMixPage* KelMultiEventSheet::FindPage(KelMixPageId id) const
{
    for (const Page& p : m_pages) {
        if (p.id == id) {
            return p.page.get();
        }
    }
    return nullptr;
}

void KelMultiEventSheet::GiveLifetimeLimits()
{
    // The maximum doubles as the mark for no graphics event found. Lifetimes of 300, 120 and 500
    // give 120; without a graphics event the longest effect time for the track's time base is
    // used.
    std::uint32_t smallest = std::numeric_limits<std::uint32_t>::max();
    for (const KelEvent* event : m_request.events) {
        if ((event->GetKind() & kKelKindsGraphics) != 0) {
            smallest = std::min(smallest, event->GetLifetime());
        }
    }
    if (smallest == std::numeric_limits<std::uint32_t>::max()) {
        smallest = KelLongestEffectTime(KelTimeBaseOf(m_request.track));
    }
    for (const Page& p : m_pages) {
        if (auto* effect = dynamic_cast<KelMixEffectPage*>(p.page.get())) {
            effect->SetLifetimeLimit(smallest);
        }
    }
}

bool KelMultiEventSheet::Show(wxWindow* parent)
{
    m_sheet = std::make_unique<KelPropertySheetOnTop>(kCaption, parent, 0);
    // Without a Base page the sheet hands out the lifetime limits itself, before the effect pages
    // load.
    if (!FindPage(KelMixPageId::Base)) {
        GiveLifetimeLimits();
    }
    for (KelMixPageId id : m_request.shown) {
        KelMixPage* page = FindPage(id);
        auto* window = dynamic_cast<KelPropertyPage*>(page);
        // A page can only be shown if it is also a property page; others are passed over.
        if (!page || !window) {
            continue;
        }
        if (id == KelMixPageId::BackdropColor) {
            page->BindSelection(m_request.items, m_request.root, m_request.track);
        } else {
            page->LoadFromEventsInBlock(m_request.events, m_request.root, m_request.track,
                                        m_request.lastBlock);
        }
        m_sheet->AddPage(window);
    }
    // With no page to show, the caller gets the same answer as for a cancelled dialog.
    if (m_sheet->GetPageCount() == 0) {
        return false;
    }
    return m_sheet->DoModal() == wxID_OK;
}

void KelMultiEventSheet::Apply()
{
    for (KelMixPageId id : m_request.applied) {
        KelMixPage* page = FindPage(id);
        if (!page) {
            continue;
        }
        // The backdrop colour page works on the selected items, the others on the events, matching
        // how Show loaded them.
        if (id == KelMixPageId::BackdropColor) {
            page->ApplyToItems(m_request.items);
        } else {
            page->ApplyToEvents(m_request.events);
        }
    }
}
