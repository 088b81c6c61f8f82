#pragma once
// The compressed form of a score track's "Mtsq" that edition 34 writes for format type 1, shared by the
// chunk rebuild and the "STRK" record.

#include "core/KelChunkStream.h"

#include <cstdint>
#include <vector>

// A chunk's 32-bit big-endian size or value at p (four bytes the caller has checked are there).
inline std::uint32_t KelReadBE32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The chunk is a format-1 "Mtsq" and the running edition keeps it compressed.
bool KelIsCompressedSequence(const KelChunkStream& chunk, int formatType);
// "Mtsq", the compressed size and the compressed body.
std::vector<std::uint8_t> KelCompressSequenceChunk(const KelChunkStream& chunk);
