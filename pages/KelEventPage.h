#pragma once
// The base of every page of a single-event sheet. The sheet calls, in order: BindTrack, SetLinkedPages,
// LoadFromEvent (the event's values into members), the page protocol while it runs, ApplyToEvent after
// OK (the members back through the event's setters, never opening an undo step of its own). A page keeps
// no reference to the event after that.

#include "app/base/KelPropertyPage.h"

#include <cstdint>
#include <vector>

class KelBlock;
class KelEvent;
class KelTrack;

class KelEventPage;

// The pages a sheet has constructed, shown or not, found by dialog id: how a page finds its partners.
class KelSheetPages {
public:
    void Add(KelEventPage* page) { m_pages.push_back(page); }
    // Null when the sheet has no such page.
    KelEventPage* Find(int dialogId) const;
    template <class T> T* FindAs(int dialogId) const { return dynamic_cast<T*>(Find(dialogId)); }
    const std::vector<KelEventPage*>& All() const { return m_pages; }

private:
    std::vector<KelEventPage*> m_pages;
};

class KelEventPage : public KelPropertyPage {
public:
    // The tab label is the string of `captionId`.
    KelEventPage(int dialogId, std::uint32_t captionId);

    // Before anything else: the owner track, whose time base the limits use even before the load.
    void BindTrack(KelTrack* track) { m_track = track; }
    KelTrack* GetTrack() const { return m_track; }
    // Milliseconds per tick: 1 until LoadFromEvent.
    std::uint32_t GetTimeBase() const { return m_timeBase; }

    // Only pages whose options depend on other pages of the sheet override it.
    virtual void SetLinkedPages(const KelSheetPages& /*pages*/) {}
    // Pages whose load hands the lifetime to their partners are linked before the loads, as the sheet's
    // first page is; the others after.
    virtual bool LinksBeforeLoad() const { return false; }
    // `block` holds the event; the effect pages do not need it.
    virtual void LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block) = 0;
    virtual void ApplyToEvent(KelEvent& event) = 0;

protected:
    // Stores the track and its time base: the first step of every load.
    void StoreTrack(KelTrack& track);
    // The sheet's OK button, while the sheet is up (the text pages refuse OK for an empty text).
    void EnableSheetOk(bool enable);

private:
    KelTrack* m_track = nullptr;
    std::uint32_t m_timeBase = 1;
};
