#pragma once
// The compressed form of a score track's "Mtsq" that edition 34 writes for format type 1, shared by the
// chunk rebuild and the "STRK" record.

#include "core/KelChunkStream.h"

#include <cstdint>
#include <vector>

// The chunk is a format-1 "Mtsq" and the running edition keeps it compressed.
bool KelIsCompressedSequence(const KelChunkStream& chunk, int formatType);
// "Mtsq", the compressed size and the compressed body.
std::vector<std::uint8_t> KelCompressSequenceChunk(const KelChunkStream& chunk);
