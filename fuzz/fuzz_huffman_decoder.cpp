// fuzz-libs: vosk_huffman
// The Huffman decoder on any bytes: the size query and the decode must agree and stay inside their
// buffers. The input is also encoded and must decode back to itself.
#include "core/huffman/HuffmanBitReader.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto length = static_cast<std::uint32_t>(size);
    if (const auto n = GetHuffmanCheckedDecodedSize(data, length)) {
        std::vector<std::uint8_t> out(*n);
        HuffmanBitReader decoder(data, length, out.data(), *n);
        if (decoder.Decode() != *n || decoder.Failed()) {
            std::abort();
        }
    } else {
        HuffmanBitReader decoder(data, length, nullptr, 0);
        decoder.Decode();
        if (!decoder.Failed()) {
            std::abort();
        }
    }

    std::vector<std::uint8_t> packed(GetHuffmanEncodedSize(data, length));
    HuffmanBitReader encoder(data, length, packed.data(), static_cast<std::uint32_t>(packed.size()));
    if (encoder.Encode() != packed.size()) {
        std::abort();
    }
    std::vector<std::uint8_t> back(size);
    HuffmanBitReader decoder(packed.data(), static_cast<std::uint32_t>(packed.size()), back.data(), length);
    if (decoder.Decode() != length || decoder.Failed() || back != std::vector<std::uint8_t>(data, data + size)) {
        std::abort();
    }
    return 0;
}
