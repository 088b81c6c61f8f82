/*
 * Joins byte blocks bottom-up into framed or bare blocks. The block one call appends can be a
 * source for the next call, until the "MMMD" call wraps the rest and leaves two zero bytes at its
 * end. QuorWriteCrc has to run after that, since any later change to the bytes would make the sum
 * stale.
 */
#include "content/builder/QuorChunks.h"

#include "content/builder/QuorCrc16.h"

#include <new>

QuorChunkId QuorChunkId::FromTag(const char (&tag)[5])
{
    QuorChunkId id;
    for (int i = 0; i < 4; ++i) {
        id.bytes[i] = static_cast<std::uint8_t>(tag[i]);
    }
    return id;
}

QuorChunkId QuorChunkId::FromPrefix(const char (&prefix)[4], std::uint8_t number)
{
    QuorChunkId id;
    for (int i = 0; i < 3; ++i) {
        id.bytes[i] = static_cast<std::uint8_t>(prefix[i]);
    }
    id.bytes[3] = number;
    return id;
}

bool ConcatChunks(QuorChunkList& dest, const QuorChunkId* id, std::initializer_list<QuorChunkList*> sources)
{
    std::size_t sum = 0;
    for (const QuorChunkList* list : sources) {
        for (const QuorChunkBlock& block : *list) {
            sum += block.size();
        }
    }
    // The lists may still hold empty blocks here, so they are cleared to leave the sources drained
    // on this path too.
    if (sum == 0) {
        for (QuorChunkList* list : sources) {
            list->clear();
        }
        return true;
    }
    const bool container = id && *id == QuorChunkId::FromTag("MMMD");
    const std::size_t trailer = container ? 2 : 0;
    // The size field has 32 bits, so a framed body beyond that fails the same way as lack of
    // memory; a bare join has no such field to overflow.
    if (id && sum + trailer > 0xFFFFFFFFu) {
        for (QuorChunkList* list : sources) {
            list->clear();
        }
        return false;
    }
    try {
        QuorChunkBlock joined;
        joined.reserve(sum + (id ? kQuorChunkHeaderSize : 0) + trailer);
        if (id) {
            joined.insert(joined.end(), id->bytes.begin(), id->bytes.end());
            // Blocks of 3 and 5 bytes under "MMMD" give a size of 10 and a joined block of 18
            // bytes.
            QuorAppendU32(joined, static_cast<std::uint32_t>(sum + trailer));
        }
        for (QuorChunkList* list : sources) {
            while (!list->empty()) {
                joined.insert(joined.end(), list->front().begin(), list->front().end());
                list->pop_front();
            }
        }
        joined.resize(joined.size() + trailer, 0);
        dest.push_back(std::move(joined));
    } catch (const std::bad_alloc&) {
        for (QuorChunkList* list : sources) {
            list->clear();
        }
        return false;
    }
    return true;
}

bool QuorWriteCrc(std::span<std::uint8_t> file)
{
    if (file.size() < 2) {
        return false;
    }
    QuorPutU16(file.data() + file.size() - 2, QuorCrc16(file.first(file.size() - 2)));
    return true;
}

void QuorAppendU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    std::uint8_t b[4];
    QuorPutU32(b, v);
    out.insert(out.end(), b, b + 4);
}

void QuorAppendU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    std::uint8_t b[2];
    QuorPutU16(b, v);
    out.insert(out.end(), b, b + 2);
}
