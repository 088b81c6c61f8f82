/*
 * Finds the maker registered for a page id and calls it, the caller owning the page it returns.
 * The program's own factory is filled once, on the first call, and is constant from then on.
 */
#include "pages/KelPageFactory.h"

#include "pages/KelEventPage.h"
#include "pages/KelMixPage.h"

std::unique_ptr<KelEventPage> KelPageFactory::Make(int dialogId) const
{
    const auto it = m_eventPages.find(dialogId);
    return it == m_eventPages.end() ? nullptr : it->second();
}

std::unique_ptr<KelMixPage> KelPageFactory::Make(KelMixPageId id) const
{
    const auto it = m_mixPages.find(id);
    return it == m_mixPages.end() ? nullptr : it->second();
}

const KelPageFactory& KelPageFactory::Program()
{
    static const KelPageFactory factory = [] {
        KelPageFactory f;
        KelRegisterBuiltPages(f);
        return f;
    }();
    return factory;
}
