#pragma once
// The run-length form of bitmap rows: a control byte below 0x80 copies the next control + 1 bytes, one
// from 0x80 repeats the next byte 257 - control times.

#include <cstddef>
#include <cstdint>

namespace quormms {

// Bytes written; stops where the input or the output ends, cutting a run there.
std::size_t QuorUnpackRuns(const std::uint8_t* src, std::size_t srcLength, std::uint8_t* dst,
                           std::size_t dstLength);

} // namespace quormms
