/*
 * Hands out blocks by handle from a single area, first fit, and closes the gaps between them when
 * a request finds no room. Every block sits in two chains at once: its neighbours in address
 * order, used for merging, and either the free or the used list. Init must succeed before the
 * other calls are of use, and a pointer from HandleData stays good across an allocation only while
 * its block is locked. The pool takes no lock of its own.
 */
#include "libs/quormmsemu/engine/QuorBlockPool.h"

#include <cstring>
#include <new>

namespace quormms {

namespace {

constexpr std::uint32_t kEntrySize = 4;

} // namespace

int BlockPool::Init(void* area, std::size_t size, std::uint16_t handleCount, std::uint16_t flags,
                    std::uint32_t userValue)
{
    const std::uint16_t count = handleCount == 0 ? 64 : handleCount;
    const std::uint64_t table = std::uint64_t{count} * kEntrySize;
    // Offsets are 32-bit: a larger area is used up to that bound.
    const std::uint64_t usable = size > 0xFFFFFFF0u ? 0xFFFFFFF0u : size;
    if (area == nullptr || usable <= table) {
        return -2;
    }
    // Worked example: 1000 bytes with 64 handles leave 744 after the 256-byte table, which is 26
    // units; the area then ends at offset 984 and the last 16 bytes stay unused.
    const std::uint64_t units = (usable - table) / kQuorBlockUnit;
    if (units <= 2) {
        return -2;
    }
    // Members change only from here on, so a refused Init leaves an earlier setup as it was.
    m_area = static_cast<std::uint8_t*>(area);
    m_flags = flags;
    m_handleCount = count;
    m_units = static_cast<std::uint32_t>(units);
    m_userValue = userValue;
    m_first = static_cast<std::uint32_t>(table);
    m_end = m_first + m_units * kQuorBlockUnit;
    Reset();
    return 0;
}

// Drops every block at once: handles and lists are emptied and the area becomes one free block.
// Data bytes are not cleared, and pointers given out before must no longer be used.
void BlockPool::Reset()
{
    std::memset(m_area, 0, std::size_t{m_handleCount} * kEntrySize);
    m_usedHead = 0;
    m_freeHead = 0;
    m_lastHandle = 0;
    MakeFreeBlock(m_first, m_units, 0);
    ListPush(m_freeHead, m_first);
}

QuorBlockHeader* BlockPool::HeaderAt(std::uint32_t offset) const
{
    return offset == 0 ? nullptr : reinterpret_cast<QuorBlockHeader*>(m_area + offset);
}

std::uint32_t BlockPool::OffsetOf(const QuorBlockHeader* header) const
{
    return static_cast<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(header) - m_area);
}

std::uint32_t BlockPool::HandleEntry(int index) const
{
    if (index < 0 || index >= m_handleCount) {
        return 0;
    }
    std::uint32_t offset;
    std::memcpy(&offset, m_area + std::size_t(index) * kEntrySize, kEntrySize);
    return offset;
}

void BlockPool::SetEntry(int index, std::uint32_t offset)
{
    std::memcpy(m_area + std::size_t(index) * kEntrySize, &offset, kEntrySize);
}

QuorBlockHeader* BlockPool::Entry(int index) const
{
    return HeaderAt(HandleEntry(index));
}

// The unit count includes the header, so 7 units give a size of 6. Neighbour and list links other
// than the previous one start at 0; the caller sets them.
std::uint32_t BlockPool::MakeFreeBlock(std::uint32_t at, std::uint32_t units, std::uint32_t previous)
{
    auto* header = new (m_area + at) QuorBlockHeader{};
    header->tag = kQuorTagFree;
    header->size = static_cast<std::int32_t>(units - 1);
    header->handle = -1;
    header->previous = previous;
    return at;
}

void BlockPool::ListRemove(std::uint32_t& head, std::uint32_t block)
{
    QuorBlockHeader* h = HeaderAt(block);
    if (h->listPrevious) {
        HeaderAt(h->listPrevious)->listNext = h->listNext;
    } else if (head == block) {
        // A block without a list predecessor is the head, so the head moves on to its successor.
        head = h->listNext;
    }
    if (h->listNext) {
        HeaderAt(h->listNext)->listPrevious = h->listPrevious;
    }
    h->listPrevious = 0;
    h->listNext = 0;
}

void BlockPool::ListPush(std::uint32_t& head, std::uint32_t block)
{
    QuorBlockHeader* h = HeaderAt(block);
    h->listPrevious = 0;
    h->listNext = head;
    if (head) {
        HeaderAt(head)->listPrevious = block;
    }
    head = block;
}

// Takes the first free block with enough data units, the header not counted in the need. The
// result is an offset, 0 when nothing fits; the block has no handle yet.
std::uint32_t BlockPool::Allocate(std::uint32_t need)
{
    for (std::uint32_t block = m_freeHead; block; block = HeaderAt(block)->listNext) {
        QuorBlockHeader* h = HeaderAt(block);
        if (std::int64_t{h->size} < std::int64_t{need}) {
            continue;
        }
        ListRemove(m_freeHead, block);
        h->tag = kQuorTagUsed;
        ListPush(m_usedHead, block);
        // Splitting needs a spare header and at least one data unit. With size 10 and need 3, the
        // rest starts 4 units on and gets size 6; with size 4 and need 3, the block keeps the
        // extra unit.
        if (std::int64_t{h->size} >= std::int64_t{need} + 2) {
            const std::uint32_t rest = block + (need + 1) * kQuorBlockUnit;
            MakeFreeBlock(rest, static_cast<std::uint32_t>(h->size) - need, block);
            QuorBlockHeader* r = HeaderAt(rest);
            r->next = h->next;
            if (h->next) {
                HeaderAt(h->next)->previous = rest;
            }
            h->next = rest;
            h->size = static_cast<std::int32_t>(need);
            ListPush(m_freeHead, rest);
        }
        return block;
    }
    return 0;
}

// Finds the memory first and the handle second, compacting once in between if that is allowed.
// Compaction moves unlocked blocks, so any call may invalidate their data pointers.
int BlockPool::HandleAlloc(std::uint32_t bytes)
{
    if (m_area == nullptr) {
        return -1;
    }
    // Rounds up to whole units: 28 bytes need 1, 29 need 2, and 0 bytes yield a block that is only
    // a header.
    const std::uint64_t need = (std::uint64_t{bytes} + kQuorBlockUnit - 1) / kQuorBlockUnit;
    // One unit always goes to a header, so a need equal to the unit count can never fit. This also
    // keeps the casts below within 32 bits.
    if (need >= m_units) {
        return -1;
    }
    std::uint32_t block = Allocate(static_cast<std::uint32_t>(need));
    if (block == 0 && (m_flags & 1) == 0) {
        Compact();
        block = Allocate(static_cast<std::uint32_t>(need));
    }
    if (block == 0) {
        return -1;
    }
    // The search starts after the handle given last and wraps around, so a freed handle is not
    // reused at once. After a Reset the first one is 1, and 0 comes last.
    for (int step = 1; step <= m_handleCount; ++step) {
        const int index = (m_lastHandle + step) % m_handleCount;
        if (HandleEntry(index) == 0) {
            HeaderAt(block)->handle = index;
            SetEntry(index, block);
            m_lastHandle = index;
            return index;
        }
    }
    FreeBlock(block);
    return -2;
}

// Frees locked blocks as well as unlocked ones. The table entry is zeroed afterwards, so a second
// free of the same handle gives -1 until it is handed out again.
int BlockPool::HandleFree(int index)
{
    QuorBlockHeader* h = Entry(index);
    if (h == nullptr) {
        return -1;
    }
    if (FreeBlock(OffsetOf(h)) != 0) {
        return -1;
    }
    SetEntry(index, 0);
    return 0;
}

// Puts the block on the free list and merges it with free neighbours on both sides, so two free
// blocks never stay side by side. The handle table is left to the caller.
int BlockPool::FreeBlock(std::uint32_t block)
{
    QuorBlockHeader* h = HeaderAt(block);
    if (h->tag != kQuorTagUsed && h->tag != kQuorTagLock) {
        return -1;
    }
    h->tag = kQuorTagFree;
    h->handle = -1;
    ListRemove(m_usedHead, block);
    ListPush(m_freeHead, block);
    // The following block is absorbed first. Its header turns into data, hence the extra 1: sizes
    // 3 and 5 become 9.
    if (h->next && HeaderAt(h->next)->tag == kQuorTagFree) {
        QuorBlockHeader* n = HeaderAt(h->next);
        ListRemove(m_freeHead, h->next);
        n->tag = kQuorTagMerged;
        h->size += n->size + 1;
        h->next = n->next;
        if (h->next) {
            HeaderAt(h->next)->previous = block;
        }
    }
    // Here the block itself vanishes into its predecessor, which is already on the free list, so
    // only the block has to leave it.
    if (h->previous && HeaderAt(h->previous)->tag == kQuorTagFree) {
        QuorBlockHeader* p = HeaderAt(h->previous);
        ListRemove(m_freeHead, block);
        h->tag = kQuorTagMerged;
        p->size += h->size + 1;
        p->next = h->next;
        if (p->next) {
            HeaderAt(p->next)->previous = h->previous;
        }
    }
    return 0;
}

void* BlockPool::HandleData(int index)
{
    QuorBlockHeader* h = Entry(index);
    return h == nullptr ? nullptr : reinterpret_cast<std::uint8_t*>(h) + kQuorBlockUnit;
}

// Only the exact start of a block's data matches; a pointer into its middle gives -1.
int BlockPool::HandleFind(const void* data)
{
    if (data == nullptr || m_area == nullptr) {
        return -1;
    }
    for (int index = 0; index < m_handleCount; ++index) {
        const std::uint32_t offset = HandleEntry(index);
        if (offset != 0 && m_area + offset + kQuorBlockUnit == data) {
            return index;
        }
    }
    return -1;
}

// Locks do not nest: a second lock returns 1 and changes nothing, and a single unlock makes the
// block movable again.
int BlockPool::HandleLock(int index)
{
    QuorBlockHeader* h = Entry(index);
    if (h == nullptr) {
        return -1;
    }
    if (h->tag != kQuorTagUsed) {
        return 1;
    }
    h->tag = kQuorTagLock;
    return 0;
}

int BlockPool::HandleUnlock(int index)
{
    QuorBlockHeader* h = Entry(index);
    if (h == nullptr) {
        return -1;
    }
    if (h->tag != kQuorTagLock) {
        return 1;
    }
    h->tag = kQuorTagUsed;
    return 0;
}

void* BlockPool::AllocLocked(std::uint32_t bytes)
{
    const int index = HandleAlloc(bytes);
    if (index < 0) {
        return nullptr;
    }
    HandleLock(index);
    return HandleData(index);
}

int BlockPool::FreeData(void* data)
{
    const int index = HandleFind(data);
    if (index < 0) {
        return -1;
    }
    HandleUnlock(index);
    return HandleFree(index);
}

namespace {

// The first locked block from `from` on in address order, or the end of the area.
std::uint32_t NextLocked(const BlockPool& pool, std::uint32_t from, std::uint32_t end)
{
    for (std::uint32_t block = from; block; block = pool.HeaderAt(block)->next) {
        if (pool.HeaderAt(block)->tag == kQuorTagLock) {
            return block;
        }
    }
    return end;
}

} // namespace

// Slides unlocked blocks towards the start, in address order, through the rooms between locked
// blocks. What remains of each room becomes one free block, then all links are rebuilt from the
// sizes.
void BlockPool::Compact()
{
    if (m_area == nullptr) {
        return;
    }
    // Blocks only move down, and only into rooms below the current room's end, so the address chain from
    // the current block on (and from each locked block on) is still the original one when it is read.
    std::uint32_t dest = m_first;
    std::uint32_t roomEnd = NextLocked(*this, m_first, m_end);
    std::uint32_t lastPlaced = 0;
    // Ends the room from dest to roomEnd and steps over the locked block behind it to the next
    // room.
    const auto closeRoom = [&] {
        const std::uint32_t room = (roomEnd - dest) / kQuorBlockUnit;
        // A single leftover unit goes to the block just before it, as a free block of size 0 would
        // hold no data. Only at the very start, with nothing placed before it, does it become such
        // a free block.
        if (room >= 2 || (room == 1 && lastPlaced == 0)) {
            MakeFreeBlock(dest, room, 0);
        } else if (room == 1) {
            HeaderAt(lastPlaced)->size += 1;
        }
        if (roomEnd != m_end) {
            lastPlaced = roomEnd;
            dest = roomEnd + (static_cast<std::uint32_t>(HeaderAt(roomEnd)->size) + 1) * kQuorBlockUnit;
            roomEnd = NextLocked(*this, HeaderAt(roomEnd)->next, m_end);
        } else {
            dest = m_end;
        }
    };
    for (std::uint32_t block = m_first; block;) {
        QuorBlockHeader* h = HeaderAt(block);
        // Read before the move, because the copy may overwrite this header.
        const std::uint32_t next = h->next;
        if (h->tag != kQuorTagUsed) {
            block = next;
            continue;
        }
        const std::uint32_t span = (static_cast<std::uint32_t>(h->size) + 1) * kQuorBlockUnit;
        for (;;) {
            if (block == dest) {
                break;
            }
            // A block still inside the current room always fits, since dest is never above it. A
            // room is therefore closed early only when the block lies beyond the locked one.
            if (dest + span <= roomEnd) {
                // Source and target may overlap when a block moves by less than its own span.
                std::memmove(m_area + dest, m_area + block, span);
                SetEntry(HeaderAt(dest)->handle, dest);
                break;
            }
            closeRoom();
        }
        lastPlaced = dest;
        dest += span;
        block = next;
    }
    // Rooms behind the last moved block still need their free blocks.
    while (dest < m_end) {
        closeRoom();
    }
    // Relink every block in address order and rebuild both lists in that order.
    m_freeHead = 0;
    m_usedHead = 0;
    std::uint32_t freeTail = 0;
    std::uint32_t usedTail = 0;
    std::uint32_t previous = 0;
    // The moved headers carry old neighbour offsets, but the sizes now cover the area without
    // gaps, so they alone lead from block to block.
    for (std::uint32_t block = m_first; block < m_end;) {
        QuorBlockHeader* h = HeaderAt(block);
        h->previous = previous;
        h->listPrevious = 0;
        h->listNext = 0;
        const std::uint32_t after = block + (static_cast<std::uint32_t>(h->size) + 1) * kQuorBlockUnit;
        h->next = after < m_end ? after : 0;
        // Locked blocks share the used list with the unlocked ones.
        std::uint32_t& head = h->tag == kQuorTagFree ? m_freeHead : m_usedHead;
        std::uint32_t& tail = h->tag == kQuorTagFree ? freeTail : usedTail;
        if (tail) {
            HeaderAt(tail)->listNext = block;
            h->listPrevious = tail;
        } else {
            head = block;
        }
        tail = block;
        previous = block;
        block = after;
    }
}

} // namespace quormms
