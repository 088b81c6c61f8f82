#pragma once
// The second base of every page of the "Multiple Events" sheet (the first is KelPropertyPage). It holds
// the selection a page works on and, being an owner link, lends its link to each object it changes: a
// page applies to an object under an access guard with the page as source. Its virtual operations:
// the selection's binds and loads, and the applies to the events or the selected items.
//
// A value that the selected objects of the page's kinds do not agree on is undecided and is never
// written (KelMixValues.h holds the rules by control).

#include "core/KelOwnerLink.h"
#include "graphics/KelDisplayRect.h"

#include <cstdint>
#include <vector>

class KelBlock;
class KelDataRoot;
class KelDisplayObject;
class KelEvent;
class KelMixSheetPages;
class KelTrack;
class KelTrackItem;

class KelMixPage : public KelOwnerLink {
public:
    ~KelMixPage() override = default;

    // Stores the items, the root and the track, reads the display geometry (with a track) and the time
    // base. The page that works on items overrides it, calls it first and then loads.
    virtual void BindSelection(const std::vector<KelTrackItem*>& items, KelDataRoot* root, KelTrack* track);
    // Stores the events, the root and the partner page; with a partner the display geometry is read and
    // the partner's time base taken, else the time base of no track.
    virtual void BindPage(const std::vector<KelEvent*>& events, KelDataRoot* root, KelMixPage* partner);
    // Stores the events, the root and the track as BindSelection does; every page that works on events
    // overrides it, calls it first and then loads its values.
    virtual void LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root, KelTrack* track);
    // What the sheet calls: the load with the block of the last selected event, which only the Base page
    // reads; the others load as LoadFromEvents.
    virtual void LoadFromEventsInBlock(const std::vector<KelEvent*>& events, KelDataRoot* root,
                                       KelTrack* track, KelBlock* /*lastBlock*/)
    {
        LoadFromEvents(events, root, track);
    }
    virtual void ApplyToItems(const std::vector<KelTrackItem*>& /*items*/) {}
    virtual void ApplyToEvents(const std::vector<KelEvent*>& /*events*/) {}
    // The sheet's other pages, constructed whether shown or not; only pages that switch others off or
    // read them override it.
    virtual void SetLinkedPages(const KelMixSheetPages& /*pages*/) {}

    // The first selected event whose kind bit meets the mask, or null.
    KelEvent* FindEventOfKind(std::uint32_t mask) const;
    // The first selected item whose kind meets the mask, or null.
    KelTrackItem* FindItemOfKind(std::uint32_t mask) const;
    // The selected display events of the kinds, in selection order.
    std::vector<KelDisplayObject*> DisplayObjectsOfKind(std::uint32_t mask) const;

    KelTrack* GetTrack() const { return m_track; }
    KelDataRoot* GetDataRoot() const { return m_root; }
    std::uint32_t GetTimeBase() const { return m_timeBase; }
    const KelDisplayRect& GetDisplayGeometry() const { return m_geometry; }
    const std::vector<KelEvent*>& GetEvents() const { return m_events; }
    const std::vector<KelTrackItem*>& GetItems() const { return m_items; }

protected:
    void ReadGeometry();

    KelTrack* m_track = nullptr;
    KelMixPage* m_partner = nullptr;
    KelDataRoot* m_root = nullptr;
    KelDisplayRect m_geometry;
    std::uint32_t m_timeBase = 1;
    std::vector<KelEvent*> m_events;
    std::vector<KelTrackItem*> m_items;
};

enum class KelMixPageId : std::uint8_t;

// The pages of a "Multiple Events" sheet, constructed whether shown or not: how a page finds its
// partners.
class KelMixSheetPages {
public:
    void Add(KelMixPageId id, KelMixPage* page) { m_pages.push_back({id, page}); }
    KelMixPage* Find(KelMixPageId id) const
    {
        for (const Entry& entry : m_pages) {
            if (entry.id == id) {
                return entry.page;
            }
        }
        return nullptr;
    }
    template <class T> T* FindAs(KelMixPageId id) const { return dynamic_cast<T*>(Find(id)); }

private:
    struct Entry {
        KelMixPageId id;
        KelMixPage* page;
    };
    std::vector<Entry> m_pages;
};
