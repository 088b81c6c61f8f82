#pragma once
// The document's one slot of AAC data (the master audio), with the time-base code the content builder
// keeps here. Stored as "CAAC" with one "AACD" entry.
//
// A document opened outside board mode does not read its "CAAC" record; the list keeps the record's bytes
// and writes them back unchanged, so saving there never drops the AAC data.

#include "sound/KelAacData.h"

#include <cstdint>
#include <memory>
#include <vector>

class KelAacDataList {
public:
    static constexpr std::uint32_t kDefaultTimebase = 4;

    KelAacDataList() = default;
    virtual ~KelAacDataList() = default;

    KelAacData* GetAt(int index) const { return index == 0 ? m_slot.get() : nullptr; }
    // Index 0 replaces the slot and hands the previous data back; other indexes change nothing.
    std::unique_ptr<KelAacData> SetAt(int index, std::unique_ptr<KelAacData> data);
    int GetCount() const { return m_slot ? 1 : 0; }
    // Both drop the kept record bytes too.
    void RemoveAll();
    void Reset();
    // The bytes of a "CAAC" record that was not read, written back while the slot stays empty.
    void KeepUnreadRecord(std::vector<std::uint8_t> bytes) { m_unread = std::move(bytes); }
    bool HasUnreadRecord() const { return !m_unread.empty(); }
    std::uint32_t GetTimebase() const { return m_timebase; }
    void SetTimebase(std::uint32_t code) { m_timebase = code; }

    virtual bool Write(KelArchive& archive) const;
    virtual bool Read(KelArchive& archive);
    virtual std::uint32_t GetArchiveSize() const;

private:
    std::unique_ptr<KelAacData> m_slot;
    std::vector<std::uint8_t> m_unread;
    std::uint32_t m_timebase = kDefaultTimebase;
};
