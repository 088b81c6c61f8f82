#include "graphics/codec/KelPixelLookup.h"

#include "graphics/codec/KelCodecPath.h"
#include "graphics/codec/KelRowLoops.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KEL_LOOKUP_VBMI 1
#include <immintrin.h>
#endif

namespace {

using Byte = std::uint8_t;
using Lookup = void (*)(Byte*, const Byte*, const KelPixelTable&, std::size_t);

template <std::size_t Bytes>
void LookupEach(Byte* out, const Byte* indices, const KelPixelTable& table, std::size_t pixels)
{
    const Byte* entries = table.entries;
    for (std::size_t i = 0; i < pixels; ++i)
        std::memcpy(out + Bytes * i, entries + Bytes * indices[i], Bytes);
}

// One load brings four indices, and the table holds each pixel already shifted to its place in a group,
// so a group of pixels is a few ORs and one store: a store a pixel had been the limit where the processor
// has one store port. A three-byte pair is stored as 8 bytes, the last two overwritten by the next pair,
// so the pixel after a group must lie in the row. Byte shuffles over the table (sixteen lookups a vector)
// or gathers measured no faster than single moves on AVX2, and gathers are much slower on processors
// that mitigate their data leak.
template <std::size_t Bytes>
KEL_ROW_BODY void LookupFour(Byte* to, const Byte* indices, const KelPixelTable& table)
{
    std::uint32_t four = 0;
    std::memcpy(&four, indices, 4);
    const auto index = [four](unsigned k) {
        const unsigned shift = std::endian::native == std::endian::little ? 8 * k : 24 - 8 * k;
        return (four >> shift) & 0xFF;
    };
    if constexpr (Bytes == 1) {
        const std::uint32_t v = table.placed[0][index(0)] | table.placed[1][index(1)] |
                                table.placed[2][index(2)] | table.placed[3][index(3)];
        std::memcpy(to, &v, 4);
    } else if constexpr (Bytes == 2) {
        const std::uint32_t first = table.placed[0][index(0)] | table.placed[1][index(1)];
        const std::uint32_t second = table.placed[0][index(2)] | table.placed[1][index(3)];
        std::memcpy(to, &first, 4);
        std::memcpy(to + 4, &second, 4);
    } else {
        const std::uint64_t first = table.pairs[0][index(0)] | table.pairs[1][index(1)];
        const std::uint64_t second = table.pairs[0][index(2)] | table.pairs[1][index(3)];
        std::memcpy(to, &first, 8);
        std::memcpy(to + 6, &second, 8);
    }
}

template <std::size_t Bytes>
void LookupGroups(Byte* out, const Byte* indices, const KelPixelTable& table, std::size_t pixels)
{
    constexpr std::size_t kAhead = Bytes == 3 ? 1 : 0; // pixels the last store reaches past the group
    std::size_t i = 0;
    for (; i + 8 + kAhead <= pixels; i += 8) {
        LookupFour<Bytes>(out + Bytes * i, indices + i, table);
        LookupFour<Bytes>(out + Bytes * (i + 4), indices + i + 4, table);
    }
    if (i + 4 + kAhead <= pixels) {
        LookupFour<Bytes>(out + Bytes * i, indices + i, table);
        i += 4;
    }
    LookupEach<Bytes>(out + Bytes * i, indices + i, table, pixels - i);
}

#ifdef KEL_LOOKUP_VBMI

// Where each output byte of 64 looked-up pixels comes from, for pixels of two and three bytes. A
// two-input byte permute selects from plane 0 (positions 0-63) or plane 1 (64-127); bytes of plane 2 are
// merged in afterwards under a mask.
struct Interleave {
    alignas(64) Byte two[2][64];
    alignas(64) Byte threeFirst[3][64];
    alignas(64) Byte threeLast[3][64];
    std::uint64_t threeLastMask[3];
};

constexpr Interleave MakeInterleave()
{
    Interleave s{};
    for (int half = 0; half < 2; ++half)
        for (int j = 0; j < 64; ++j)
            s.two[half][j] = static_cast<Byte>((j & 1) * 64 + half * 32 + j / 2);
    for (int chunk = 0; chunk < 3; ++chunk)
        for (int j = 0; j < 64; ++j) {
            const int position = 64 * chunk + j;
            const int pixel = position / 3;
            const int plane = position % 3;
            if (plane == 2) {
                s.threeLast[chunk][j] = static_cast<Byte>(pixel);
                s.threeLastMask[chunk] |= std::uint64_t{1} << j;
            } else {
                s.threeFirst[chunk][j] = static_cast<Byte>(plane * 64 + pixel);
            }
        }
    return s;
}

constexpr Interleave kInterleave = MakeInterleave();

template <std::size_t Bytes>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void
LookupVbmi(Byte* out, const Byte* indices, const KelPixelTable& table, std::size_t pixels)
{
    __m512i quarter[Bytes][4];
    for (std::size_t k = 0; k < Bytes; ++k)
        for (int q = 0; q < 4; ++q)
            quarter[k][q] = _mm512_loadu_si512(table.planes[k] + 64 * q);
    std::size_t i = 0;
    for (; i + 64 <= pixels; i += 64) {
        const __m512i index = _mm512_loadu_si512(indices + i);
        // The permutes take the low seven bits of each index; bit 7 picks the upper half of the plane.
        const __mmask64 upper = _mm512_movepi8_mask(index);
        __m512i plane[Bytes];
        for (std::size_t k = 0; k < Bytes; ++k)
            plane[k] =
                _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(quarter[k][0], index, quarter[k][1]),
                                       _mm512_permutex2var_epi8(quarter[k][2], index, quarter[k][3]));
        Byte* to = out + Bytes * i;
        if constexpr (Bytes == 1) {
            _mm512_storeu_si512(to, plane[0]);
        } else if constexpr (Bytes == 2) {
            for (int half = 0; half < 2; ++half)
                _mm512_storeu_si512(
                    to + 64 * half,
                    _mm512_permutex2var_epi8(plane[0], _mm512_load_si512(kInterleave.two[half]), plane[1]));
        } else {
            for (int chunk = 0; chunk < 3; ++chunk) {
                const __m512i firstTwo = _mm512_permutex2var_epi8(
                    plane[0], _mm512_load_si512(kInterleave.threeFirst[chunk]), plane[1]);
                _mm512_storeu_si512(
                    to + 64 * chunk,
                    _mm512_mask_permutexvar_epi8(firstTwo, kInterleave.threeLastMask[chunk],
                                                 _mm512_load_si512(kInterleave.threeLast[chunk]), plane[2]));
            }
        }
    }
    LookupEach<Bytes>(out + Bytes * i, indices + i, table, pixels - i);
}

#endif

struct Lookups {
    Lookup byBytes[3];
};

constexpr Lookups kGroupLookups = {{LookupGroups<1>, LookupGroups<2>, LookupGroups<3>}};

// By path: base, AVX2, AVX-512.
constexpr Lookups kLookups[kKelCodecPathCount] = {
    kGroupLookups,
    kGroupLookups,
#ifdef KEL_LOOKUP_VBMI
    {{LookupVbmi<1>, LookupVbmi<2>, LookupVbmi<3>}},
#else
    kGroupLookups,
#endif
};

} // namespace

void KelLookupRow(std::uint8_t* out, const std::uint8_t* indices, const KelPixelTable& table,
                  std::size_t pixels)
{
    if (table.bytes >= 1 && table.bytes <= 3)
        kLookups[static_cast<int>(KelCurrentCodecPath())].byBytes[table.bytes - 1](out, indices, table,
                                                                                   pixels);
}
