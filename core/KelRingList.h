#pragma once
// A circular queue of memory streams with a count and the total of their sizes; the list object itself is
// the ring's anchor. The ring never frees a stream: whoever pops one owns it.

#include "core/KelMemStream.h"

class KelRingList : private KelRingLink {
public:
    KelRingList() = default;
    // Streams still queued are left as lone streams, so none points at a ring that is gone.
    ~KelRingList();

    // Nothing for a null stream. The stream must not be in a ring already.
    void PushBack(KelMemStream* node);
    // Null when the ring is empty.
    KelMemStream* PopFront();
    KelMemStream* GetFirst() const;
    // Makes the stream a lone stream that links to itself.
    static void InitNode(KelMemStream* node);

    int GetCount() const { return m_count; }
    int GetTotalSize() const { return m_total; }

private:
    int m_count = 0;
    int m_total = 0;
};
