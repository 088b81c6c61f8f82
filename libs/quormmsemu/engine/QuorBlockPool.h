#pragma once
// Block memory over one area its user supplies: a handle table at the start, then 28-byte units. Used
// blocks may move when the pool is compacted; locked blocks never do, and the handle table always points
// at each block's current header. Headers and the table hold 32-bit offsets from the area's start (0 is
// none: the table itself sits there), so the 4-byte entries and 28-byte units hold on any pointer size.

#include <cstddef>
#include <cstdint>

namespace quormms {

inline constexpr std::uint32_t kQuorBlockUnit = 28;
inline constexpr std::uint32_t kQuorTagFree = 0x46726565; // "Free"
inline constexpr std::uint32_t kQuorTagUsed = 0x55736564; // "Used"
inline constexpr std::uint32_t kQuorTagLock = 0x4C6F636B; // "Lock"
inline constexpr std::uint32_t kQuorTagMerged = 0x4D657267; // "Merg"

struct QuorBlockHeader {
    std::uint32_t tag;
    std::int32_t size; // data units after the header
    std::int32_t handle; // -1 when free
    std::uint32_t next, previous; // neighbours in address order
    std::uint32_t listPrevious, listNext; // links in the free or the used list
};
static_assert(sizeof(QuorBlockHeader) == kQuorBlockUnit);

class BlockPool {
public:
    // Handle count 0 means 64. -2 when no room is left after the table or it holds 2 units or fewer.
    // The area must be 4-byte aligned and outlive the pool.
    int Init(void* area, std::size_t size, std::uint16_t handleCount, std::uint16_t flags,
             std::uint32_t userValue);
    void Reset();

    // The handle of a new block of at least `bytes` bytes: -1 no room (after compaction, unless flag bit
    // 0 forbids it), -2 no free handle (the block is given back).
    int HandleAlloc(std::uint32_t bytes);
    int HandleFree(int index);
    void* HandleData(int index);
    int HandleFind(const void* data);
    int HandleLock(int index);
    int HandleUnlock(int index);
    void Compact();

    // The thin forms the engine uses: allocate, lock and give the data in one step; free by data.
    void* AllocLocked(std::uint32_t bytes);
    int FreeData(void* data);

    // Inspection, for checks of the pool's invariants.
    std::uint32_t UnitCount() const { return m_units; }
    std::uint16_t HandleCount() const { return m_handleCount; }
    std::uint32_t UserValue() const { return m_userValue; }
    std::uint32_t FirstBlock() const { return m_first; }
    std::uint32_t FreeHead() const { return m_freeHead; }
    std::uint32_t UsedHead() const { return m_usedHead; }
    QuorBlockHeader* HeaderAt(std::uint32_t offset) const;
    std::uint32_t HandleEntry(int index) const;

private:
    QuorBlockHeader* Entry(int index) const;
    std::uint32_t OffsetOf(const QuorBlockHeader* header) const;
    std::uint32_t Allocate(std::uint32_t need);
    int FreeBlock(std::uint32_t block);
    void ListRemove(std::uint32_t& head, std::uint32_t block);
    void ListPush(std::uint32_t& head, std::uint32_t block);
    void SetEntry(int index, std::uint32_t offset);
    std::uint32_t MakeFreeBlock(std::uint32_t at, std::uint32_t units, std::uint32_t previous);

    std::uint8_t* m_area = nullptr;
    std::uint16_t m_flags = 0;
    std::uint16_t m_handleCount = 0;
    std::uint32_t m_units = 0;
    std::uint32_t m_userValue = 0;
    std::uint32_t m_first = 0;
    std::uint32_t m_end = 0;
    std::uint32_t m_freeHead = 0;
    std::uint32_t m_usedHead = 0;
    int m_lastHandle = 0;
};

} // namespace quormms
