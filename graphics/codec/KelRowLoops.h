#pragma once
// What the row loops of KelPixelRows.cpp and KelBlendRows.cpp share: the builds of each loop body per
// instruction-set path, and the byte-level reads and writes of pixels.

#include "graphics/codec/KelCodecPath.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Every loop body is inlined into builds for AVX-512 with byte permutes, for AVX2 and for the base
// instruction set, and each call runs the build of the current path (KelCodecPath.h): the base x86-64 set
// has no byte shuffle, so loops over three-byte pixels only vectorise in the other two. A body that were
// called instead of inlined would run in the base set.
#define KEL_ROW_BODY inline __attribute__((always_inline))

namespace kel_rows {

using Byte = std::uint8_t;
using Loop = void (*)(Byte*, const Byte*, std::size_t);

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

template <Loop Body>
__attribute__((target("avx512bw,avx512vbmi"))) void OnAvx512(Byte* out, const Byte* in, std::size_t n)
{
    Body(out, in, n);
}

// The blends over three-byte pixels run about twice as fast in 256-bit vectors as in 512-bit ones, whose
// longer tails the compiler fills byte by byte.
#ifdef __clang__
#define KEL_ROW_NARROW_TARGET "avx512bw,avx512vl,avx512vbmi"
#else
#define KEL_ROW_NARROW_TARGET "avx512bw,avx512vl,avx512vbmi,prefer-vector-width=256"
#endif

template <Loop Body>
__attribute__((target(KEL_ROW_NARROW_TARGET))) void OnAvx512Narrow(Byte* out, const Byte* in, std::size_t n)
{
    Body(out, in, n);
}

template <Loop Body> __attribute__((target("avx2"))) void OnAvx2(Byte* out, const Byte* in, std::size_t n)
{
    Body(out, in, n);
}

// By path: base, AVX2, AVX-512.
template <Loop Body> constexpr Loop kBuilds[kKelCodecPathCount] = {Body, OnAvx2<Body>, OnAvx512<Body>};
template <Loop Body>
constexpr Loop kNarrowBuilds[kKelCodecPathCount] = {Body, OnAvx2<Body>, OnAvx512Narrow<Body>};

#else

template <Loop Body> constexpr Loop kBuilds[kKelCodecPathCount] = {Body, Body, Body};
template <Loop Body> constexpr Loop kNarrowBuilds[kKelCodecPathCount] = {Body, Body, Body};

#endif

template <Loop Body> inline void Run(Byte* out, const Byte* in, std::size_t n)
{
    kBuilds<Body>[static_cast<int>(KelCurrentCodecPath())](out, in, n);
}

// Body's builds, with Base (a loop written for the base set) in place of the base set's build.
template <Loop Base, Loop Body> inline void RunOwnBase(Byte* out, const Byte* in, std::size_t n)
{
    const KelCodecPath path = KelCurrentCodecPath();
    (path == KelCodecPath::kBase ? Base : kBuilds<Body>[static_cast<int>(path)])(out, in, n);
}

template <Loop Body> inline void RunNarrow(Byte* out, const Byte* in, std::size_t n)
{
    kNarrowBuilds<Body>[static_cast<int>(KelCurrentCodecPath())](out, in, n);
}

KEL_ROW_BODY std::uint16_t Load16(const Byte* at)
{
    std::uint16_t v = 0;
    std::memcpy(&v, at, 2);
    return v;
}

constexpr std::uint32_t Widen3(std::uint32_t x)
{
    return (x << 5) | (x << 2) | (x >> 1);
}

constexpr std::uint32_t Widen5(std::uint32_t x)
{
    return (x << 3) | (x >> 2);
}

constexpr std::uint32_t Widen6(std::uint32_t x)
{
    return (x << 2) | (x >> 4);
}

KEL_ROW_BODY void Put(Byte* p, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    p[0] = static_cast<Byte>(r);
    p[1] = static_cast<Byte>(g);
    p[2] = static_cast<Byte>(b);
}

KEL_ROW_BODY std::uint32_t Load32(const Byte* at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, at, 4);
    return v;
}

// Byte k of a pixel read as one 32-bit value.
template <unsigned K> KEL_ROW_BODY std::uint32_t Channel(std::uint32_t v)
{
    constexpr unsigned kShift = std::endian::native == std::endian::little ? 8 * K : 24 - 8 * K;
    return (v >> kShift) & 0xFF;
}

// R, G, B and a zero byte as one 32-bit value, stored in byte order.
KEL_ROW_BODY void PutRgbx(Byte* p, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    const std::uint32_t v = std::endian::native == std::endian::little ? r | (g << 8) | (b << 16)
                                                                       : (r << 24) | (g << 16) | (b << 8);
    std::memcpy(p, &v, 4);
}

} // namespace kel_rows
