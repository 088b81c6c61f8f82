/*
 * Tells whether a score chunk is kept compressed and builds that stored form: the tag, a
 * big-endian length and the Huffman-coded body.
 */
#include "sound/score/KelScoreChunkBytes.h"

#include "core/KelEdition.h"
#include "core/huffman/HuffmanBitReader.h"

#include <cstring>

bool KelIsCompressedSequence(const KelChunkStream& chunk, int formatType)
{
    // The size test stands before memcmp so that a chunk too short for its header is not read.
    return formatType == 1 && KelGetCurrentEdition() == kKelEditionPellinor && chunk.GetSize() >= 8 &&
           std::memcmp(chunk.GetData(), "Mtsq", 4) == 0;
}

std::vector<std::uint8_t> KelCompressSequenceChunk(const KelChunkStream& chunk)
{
    const auto* body = chunk.GetBody();
    const auto size = static_cast<std::uint32_t>(chunk.GetBodySize());
    const std::uint32_t packedSize = GetHuffmanEncodedSize(body, size);
    std::vector<std::uint8_t> out(8 + std::size_t{packedSize});
    std::memcpy(out.data(), "Mtsq", 4);
    HuffmanBitReader coder(body, size, out.data() + 8, packedSize);
    const std::uint32_t written = coder.Encode();
    // Encode's count, not the estimate, sets both the vector and the size field, so they agree.
    out.resize(8 + std::size_t{written});
    for (int i = 0; i < 4; ++i) {
        out[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(written >> (24 - 8 * i));
    }
    return out;
}
