#pragma once
// Memory blocks of one size for the stores of many small objects (a score's events, a track's item
// nodes). A block given back is kept, up to a limit, and taken again before a new one is made: a long
// score loaded again, or the next one, writes into pages the process already has. Freed to the heap
// instead, such blocks go back to the system and every page faults in afresh on the next load, which
// for a score of a hundred thousand events costs about as long as walking it. Safe from any thread.

#include <cstddef>

namespace KelSpareBlocks {

constexpr std::size_t kBlockSize = 128 * 1024;
// Kept at the most, in bytes: two scores of a hundred thousand events.
constexpr std::size_t kKeptLimit = 32 * 1024 * 1024;

// A block of kBlockSize bytes, aligned as ::operator new aligns; throws std::bad_alloc.
void* Take();
// A block that Take gave; freed to the heap when the limit is reached.
void Give(void* block) noexcept;

} // namespace KelSpareBlocks
