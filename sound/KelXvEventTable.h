#pragma once
// The document's registered XV-Scripts: 64 numbered slots and the XV channel (the one score channel the
// voice part plays on). Stored as "CXVE".
//
// Until the script entry itself is built, a slot keeps its entry's "XVSC" record as bytes, so a document
// with scripts keeps them through a save.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class KelArchive;

// One registered script, as its stored record.
struct KelXvScriptRecord {
    std::vector<std::uint8_t> bytes;
    bool operator==(const KelXvScriptRecord&) const = default;
};

class KelXvEventTable {
public:
    static constexpr int kSlotCount = 64;

    KelXvEventTable() = default;
    KelXvEventTable(const KelXvEventTable& other);
    KelXvEventTable& operator=(const KelXvEventTable& other);
    virtual ~KelXvEventTable() = default;

    const KelXvScriptRecord* GetAt(int slot) const;
    int GetCount() const;
    // Empties every slot and the channel list.
    void RemoveAll();

    // -1 when no channel is assigned.
    int GetXvChannel() const { return m_channels.empty() ? -1 : m_channels.front(); }
    // -1 empties the list; a channel outside 0..15 or a second channel is refused.
    bool SetXvChannel(int channel);

    // A slot number outside 0..63 ends the load with 25010 (the table stays as read so far).
    virtual bool Write(KelArchive& archive) const;
    virtual bool Read(KelArchive& archive);
    virtual std::uint32_t GetArchiveSize() const;

    bool operator==(const KelXvEventTable& other) const;

private:
    std::array<std::unique_ptr<KelXvScriptRecord>, kSlotCount> m_slots;
    std::vector<int> m_channels;
};
