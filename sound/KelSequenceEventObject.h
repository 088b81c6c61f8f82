#pragma once
// An event of sequence data held as the bytes it has in the sequence (status, data bytes and, for
// notes, the gate time), with a group word; stored as "SEOT" behind the event object's record.

#include "graphics/KelEventObject.h"
#include "sound/KelEventBytes.h"

#include <span>

class KelSequenceEventObject : public KelEventObject {
public:
    static constexpr std::uint32_t kScoreGroup = 2;

    KelSequenceEventObject(std::uint32_t category, std::uint32_t group) : KelEventObject(category), m_group(group)
    {
    }
    // The bytes are copied; -108 is thrown when they cannot be allocated.
    KelSequenceEventObject(const KelSequenceEventObject& other);

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;
    // Takes the group word and the bytes of another sequence event, then what the base takes.
    void CopyFrom(const KelEventObject& other) override;

    std::uint32_t GetGroup() const { return m_group; }
    std::span<const std::uint8_t> GetBytes() const { return m_bytes.View(); }
    int GetByteCount() const { return m_bytes.Size(); }
    // The byte at an index, -1 past the end.
    int ByteAt(int index) const;
    // Replaces the bytes; throws -108 when memory runs out.
    void SetBytes(std::span<const std::uint8_t> bytes);
    void ClearBytes() { m_bytes.Clear(); }
    void SetByte(int index, std::uint8_t value) { m_bytes.Data()[index] = value; }

private:
    std::uint32_t m_group;
    KelEventBytes m_bytes;
};
