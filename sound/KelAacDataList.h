#pragma once
// The document's one slot of AAC data (the master audio), with the time-base code the content builder
// keeps here. Stored as "CAAC" with one "AACD" entry.

#include "sound/KelAacData.h"

#include <cstdint>
#include <memory>

class KelAacDataList {
public:
    static constexpr std::uint32_t kDefaultTimebase = 4;

    KelAacDataList() = default;
    virtual ~KelAacDataList() = default;

    KelAacData* GetAt(int index) const { return index == 0 ? m_slot.get() : nullptr; }
    // Index 0 replaces the slot and hands the previous data back; other indexes change nothing.
    std::unique_ptr<KelAacData> SetAt(int index, std::unique_ptr<KelAacData> data);
    int GetCount() const { return m_slot ? 1 : 0; }
    void RemoveAll() { m_slot.reset(); }
    void Reset();
    std::uint32_t GetTimebase() const { return m_timebase; }
    void SetTimebase(std::uint32_t code) { m_timebase = code; }

    virtual bool Write(KelArchive& archive) const;
    virtual bool Read(KelArchive& archive);
    virtual std::uint32_t GetArchiveSize() const;

private:
    std::unique_ptr<KelAacData> m_slot;
    std::uint32_t m_timebase = kDefaultTimebase;
};
