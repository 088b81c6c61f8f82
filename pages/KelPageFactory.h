#pragma once
// Which pages exist: a maker per page id, for the single-event sheets by dialog id and for the
// "Multiple Events" sheet by KelMixPageId. A sheet asks for each page its table names and leaves out
// those without a maker. The program's factory holds the registrations of KelBuiltPages.cpp; tests
// build their own.

#include <cstdint>
#include <map>
#include <memory>

class KelEventPage;
class KelMixPage;
enum class KelMixPageId : std::uint8_t;

class KelPageFactory {
public:
    using EventPageMaker = std::unique_ptr<KelEventPage> (*)();
    using MixPageMaker = std::unique_ptr<KelMixPage> (*)();

    void Add(int dialogId, EventPageMaker maker) { m_eventPages[dialogId] = maker; }
    void Add(KelMixPageId id, MixPageMaker maker) { m_mixPages[id] = maker; }
    bool Has(int dialogId) const { return m_eventPages.count(dialogId) != 0; }
    bool Has(KelMixPageId id) const { return m_mixPages.count(id) != 0; }
    // Null for a page that does not exist.
    std::unique_ptr<KelEventPage> Make(int dialogId) const;
    std::unique_ptr<KelMixPage> Make(KelMixPageId id) const;

    // The pages of the program.
    static const KelPageFactory& Program();

private:
    std::map<int, EventPageMaker> m_eventPages;
    std::map<KelMixPageId, MixPageMaker> m_mixPages;
};

template <class Page> std::unique_ptr<KelEventPage> KelMakeEventPage()
{
    return std::make_unique<Page>();
}
template <class Page> std::unique_ptr<KelMixPage> KelMakeMixPage()
{
    return std::make_unique<Page>();
}

// The registrations, one line per page (KelBuiltPages.cpp).
void KelRegisterBuiltPages(KelPageFactory& factory);
