#pragma once
// The move-step clipboard data that every step list of the program reads and writes: the tag "MPMOS",
// a big-endian count, then per step a big-endian record size (16) and the step's four fields
// little-endian (coordinate systems, X, Y, move time). Another program may register the same format
// name, so the reader trusts neither the count nor a size.

#include "graphics/KelEffectRecords.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

constexpr std::size_t kKelMoveSeqTagSize = 5;
constexpr std::uint32_t kKelMoveSeqRecordSize = 16;

std::vector<std::uint8_t> KelWriteMoveSeq(std::span<const KelMoveEntry> steps);

// Why reading stopped.
enum class KelMoveSeqEnd {
    Complete,   // every record the count announced
    ForeignTag, // not move-step data: nothing read
    Truncated,  // the bytes end before the count does: the whole records before the end were read
    BadSize,    // a record size other than 16: the records before it were read
    Full,       // `room` steps were read and records remain
};

struct KelMoveSeqReadResult {
    std::vector<KelMoveEntry> steps;
    KelMoveSeqEnd end = KelMoveSeqEnd::Complete;
};

// Reads at most `room` steps, in record order.
KelMoveSeqReadResult KelReadMoveSeq(std::span<const std::uint8_t> data, std::size_t room);
