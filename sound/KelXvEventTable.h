#pragma once
// The document's registered XV-Scripts: 64 numbered slots, each empty or owning one entry, and the XV
// channel (the one score channel the voice part plays on). Stored as "CXVE"; the channel is not stored.

#include "sound/KelXvScript.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class KelArchive;

class KelXvEventTable {
public:
    static constexpr int kSlotCount = 64;

    KelXvEventTable() = default;
    // Deep copies of the entries in the same slots, and the channel.
    KelXvEventTable(const KelXvEventTable& other);
    KelXvEventTable& operator=(const KelXvEventTable& other);
    virtual ~KelXvEventTable() = default;

    KelXvScript* GetAt(int slot) const;
    int GetCount() const;
    // Clears the program's XV language, empties the channel list and deletes every entry.
    void RemoveAll();

    // The first slot whose entry has the same script bytes (names aside); -1 when none.
    int Find(const KelXvScript& entry) const;
    int FindFreeSlot() const;
    // Takes the entry into the first free slot and answers it; -1 when all 64 are used (the caller
    // keeps the entry).
    int Add(std::unique_ptr<KelXvScript>& entry);
    // Replace or empty a slot and hand the previous entry to the caller; a slot outside 0..63 throws
    // std::invalid_argument.
    std::unique_ptr<KelXvScript> SetAt(int slot, std::unique_ptr<KelXvScript> entry);
    std::unique_ptr<KelXvScript> RemoveAt(int slot);

    // -1 when no channel is assigned.
    int GetXvChannel() const { return m_channels.empty() ? -1 : m_channels.front(); }
    // -1 empties the list; a channel outside 0..15 or a second channel is refused.
    bool SetXvChannel(int channel);

    // A slot number outside 0..63 ends the load with 25010 (the table keeps what was read so far).
    virtual bool Write(KelArchive& archive) const;
    virtual bool Read(KelArchive& archive);
    virtual std::uint32_t GetArchiveSize() const;

    bool operator==(const KelXvEventTable& other) const;

private:
    void DeleteEntries();

    std::array<std::unique_ptr<KelXvScript>, kSlotCount> m_slots;
    std::vector<int> m_channels;
};
