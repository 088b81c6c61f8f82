#pragma once
// The events the page at the current time shows: every graphics event of every block of the graphics
// tracks whose lifetime covers the time (both ends included). The list owns its entries, never the
// events, and is sorted by the pointer list's exchange sort on absolute start, block start and block
// order: for equal keys that sort decides which event is drawn on top, so it stays.

#include "core/KelPtrList.h"

#include <cstdint>

class KelDataRoot;
class KelEvent;

struct KelShownEvent {
    virtual ~KelShownEvent() = default;
    KelEvent* event = nullptr;
    std::uint32_t start = 0;      // block start plus display time
    std::uint32_t blockOrder = 0; // the block's running number over all graphics tracks
    std::uint32_t blockStart = 0;
};

class KelShownEventList : public KelTypedPtrList<KelShownEvent> {
public:
    KelShownEventList() = default;
    ~KelShownEventList() override;

    // Deletes every entry.
    void Clear();
    // Rebuilds the list for the time.
    void Collect(const KelDataRoot& root, std::int64_t time);
    // The entry of the event, null when it is not shown.
    KelShownEvent* Find(const KelEvent* event) const;
    bool Contains(const KelEvent* event) const { return Find(event) != nullptr; }
    // In list order.
    template <class Fn> void ForEach(Fn&& fn) const
    {
        KelTypedPtrListIterator<KelShownEvent> it(*this);
        KelShownEvent* entry = nullptr;
        while (it.Next(entry)) {
            fn(*entry);
        }
    }
};

// Whether the event's absolute span (start to start plus lifetime, both included) holds the time.
bool KelIsEventAtTime(const KelEvent& event, std::int64_t time);
// The order of two entries: 1 when the first goes after the second.
std::uint8_t KelCompareShownEvents(const KelShownEvent& first, const KelShownEvent& second);
