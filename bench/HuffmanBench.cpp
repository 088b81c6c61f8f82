// The Huffman coder of compressed sequence data on 256 KiB of bytes shaped like score sequences (delta
// times, status bytes of a few channels, notes, velocities and gate times), each step timed beside a
// memcpy of the same plain bytes in the same iteration. Counters: "ratio" is step time / memcpy time,
// "MB/s" the step's rate on the plain bytes, "memcpy MB/s" the baseline's.
//   Compress: GetHuffmanEncodedSize, then Encode into a buffer of that size (what a compressor does).
//   Decode:   Decode into N bytes.
//   Expand:   GetHuffmanCheckedDecodedSize, then Decode (what an expander of outside bytes does).

#include "BenchVersus.h"

#include "core/huffman/HuffmanBitReader.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kPlainBytes = 256 * 1024;

Bytes SequenceLikeBytes()
{
    Bytes out;
    out.reserve(kPlainBytes);
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    while (out.size() < kPlainBytes) {
        // Delta time: mostly none or short, sometimes a two-byte value.
        const std::uint32_t delta = next(8);
        if (delta < 4) {
            out.push_back(0);
        } else if (delta < 7) {
            out.push_back(static_cast<std::uint8_t>(12 * next(8)));
        } else {
            out.push_back(static_cast<std::uint8_t>(0x80 | next(4)));
            out.push_back(static_cast<std::uint8_t>(next(128)));
        }
        const std::uint32_t kind = next(10);
        if (kind < 8) {
            // A note: channel, note number near the middle of the keyboard, velocity, gate time.
            out.push_back(static_cast<std::uint8_t>(0x90 | next(4)));
            out.push_back(static_cast<std::uint8_t>(0x3C + next(12) + next(12)));
            out.push_back(static_cast<std::uint8_t>(0x40 + 8 * next(8)));
            out.push_back(static_cast<std::uint8_t>(24 * (1 + next(4))));
        } else {
            // A control change.
            out.push_back(static_cast<std::uint8_t>(0xB0 | next(4)));
            out.push_back(static_cast<std::uint8_t>(next(2) ? 0x07 : 0x0A));
            out.push_back(static_cast<std::uint8_t>(next(128)));
        }
    }
    out.resize(kPlainBytes);
    return out;
}

Bytes Pack(const Bytes& plain)
{
    const auto length = static_cast<std::uint32_t>(plain.size());
    Bytes packed(GetHuffmanEncodedSize(plain.data(), length));
    HuffmanBitReader coder(plain.data(), length, packed.data(), static_cast<std::uint32_t>(packed.size()));
    coder.Encode();
    return packed;
}

// Runs step (which answers false on a failure) beside a memcpy of the plain bytes.
template <class Step> void VersusMemcpy(benchmark::State& state, const Bytes& plain, Step step)
{
    Bytes copy(plain.size());
    const BenchTimes times = BenchVersus(
        state,
        [&] {
            std::memcpy(copy.data(), plain.data(), plain.size());
            benchmark::DoNotOptimize(copy.data());
        },
        step, "the coder failed");
    const double bytes = static_cast<double>(plain.size()) * static_cast<double>(state.iterations());
    state.counters["MB/s"] = bytes / times.stepSeconds / 1e6;
    state.counters["memcpy MB/s"] = bytes / times.baselineSeconds / 1e6;
}

void Compress(benchmark::State& state)
{
    const Bytes plain = SequenceLikeBytes();
    const Bytes expected = Pack(plain);
    Bytes packed(expected.size());
    const auto length = static_cast<std::uint32_t>(plain.size());
    VersusMemcpy(state, plain, [&] {
        const std::uint32_t size = GetHuffmanEncodedSize(plain.data(), length);
        HuffmanBitReader coder(plain.data(), length, packed.data(), size);
        return size == packed.size() && coder.Encode() == size;
    });
    state.counters["packed/plain"] = static_cast<double>(expected.size()) / static_cast<double>(plain.size());
}

// The plain bytes, their packed form and room for decoding them.
struct PackedSequence {
    Bytes plain = SequenceLikeBytes();
    Bytes packed = Pack(plain);
    Bytes out = Bytes(plain.size());
    std::uint32_t packedLength = static_cast<std::uint32_t>(packed.size());
};

void Decode(benchmark::State& state)
{
    PackedSequence s;
    VersusMemcpy(state, s.plain, [&s] {
        HuffmanBitReader coder(s.packed.data(), s.packedLength, s.out.data(),
                               static_cast<std::uint32_t>(s.out.size()));
        return coder.Decode() == s.out.size() && !coder.Failed();
    });
    if (s.out != s.plain) {
        state.SkipWithError("the decoded bytes differ");
    }
}

void Expand(benchmark::State& state)
{
    PackedSequence s;
    VersusMemcpy(state, s.plain, [&s] {
        const auto n = GetHuffmanCheckedDecodedSize(s.packed.data(), s.packedLength);
        if (!n || *n != s.out.size()) {
            return false;
        }
        HuffmanBitReader coder(s.packed.data(), s.packedLength, s.out.data(), *n);
        return coder.Decode() == *n && !coder.Failed();
    });
}

BENCHMARK(Compress)->Unit(benchmark::kMicrosecond);
BENCHMARK(Decode)->Unit(benchmark::kMicrosecond);
BENCHMARK(Expand)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
