#include "graphics/codec/KelPixelRows.h"

#include "graphics/codec/KelCodecPath.h"
#include "graphics/codec/KelPixelFormat.h"

#include <bit>
#include <cstring>

// Every loop body is inlined into builds for AVX-512 with byte permutes, for AVX2 and for the base
// instruction set, and each call runs the build of the current path (KelCodecPath.h): the base x86-64 set
// has no byte shuffle, so loops over three-byte pixels only vectorise in the other two. A body that were
// called instead of inlined would run in the base set.
#define KEL_ROW_BODY inline __attribute__((always_inline))

namespace {

using Byte = std::uint8_t;
using Loop = void (*)(Byte*, const Byte*, std::size_t);

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

template <Loop Body>
__attribute__((target("avx512bw,avx512vbmi"))) void OnAvx512(Byte* out, const Byte* in, std::size_t n)
{
    Body(out, in, n);
}

template <Loop Body> __attribute__((target("avx2"))) void OnAvx2(Byte* out, const Byte* in, std::size_t n)
{
    Body(out, in, n);
}

// By path: base, AVX2, AVX-512.
template <Loop Body> constexpr Loop kBuilds[kKelCodecPathCount] = {Body, OnAvx2<Body>, OnAvx512<Body>};

#else

template <Loop Body> constexpr Loop kBuilds[kKelCodecPathCount] = {Body, Body, Body};

#endif

template <Loop Body> void Run(Byte* out, const Byte* in, std::size_t n)
{
    kBuilds<Body>[static_cast<int>(KelCurrentCodecPath())](out, in, n);
}

struct Rgb332 {
    KEL_ROW_BODY static void Store(Byte* at, std::uint32_t r, std::uint32_t g, std::uint32_t b)
    {
        *at = KelPackRgb332(r, g, b);
    }
    static constexpr std::size_t kBytes = 1;
};

struct Rgb555 {
    KEL_ROW_BODY static void Store(Byte* at, std::uint32_t r, std::uint32_t g, std::uint32_t b)
    {
        const std::uint16_t v = KelPackRgb555(r, g, b);
        std::memcpy(at, &v, 2);
    }
    static constexpr std::size_t kBytes = 2;
};

struct Rgb555At332 {
    KEL_ROW_BODY static void Store(Byte* at, std::uint32_t r, std::uint32_t g, std::uint32_t b)
    {
        const std::uint16_t v = KelRgb332ToRgb555(KelPackRgb332(r, g, b));
        std::memcpy(at, &v, 2);
    }
    static constexpr std::size_t kBytes = 2;
};

struct Rgb565 {
    KEL_ROW_BODY static void Store(Byte* at, std::uint32_t r, std::uint32_t g, std::uint32_t b)
    {
        const std::uint16_t v = KelPackRgb565(r, g, b);
        std::memcpy(at, &v, 2);
    }
    static constexpr std::size_t kBytes = 2;
};

template <typename Layout> KEL_ROW_BODY void PackRgb(Byte* out, const Byte* rgb, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i) {
        const Byte* p = rgb + 3 * i;
        Layout::Store(out + Layout::kBytes * i, p[0], p[1], p[2]);
    }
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

// Each pixel one 32-bit lane: the loop vectorises without byte shuffles, in the base set too.
template <typename Layout> KEL_ROW_BODY void PackRgbx(Byte* out, const Byte* rgbx, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint32_t v = Load32(rgbx + 4 * i);
        Layout::Store(out + Layout::kBytes * i, Channel<0>(v), Channel<1>(v), Channel<2>(v));
    }
}

template <typename Layout> KEL_ROW_BODY void PackGray(Byte* out, const Byte* gray, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i)
        Layout::Store(out + Layout::kBytes * i, gray[i], gray[i], gray[i]);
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

// (sample x alpha + background x (255 - alpha)) / 255 never exceeds 255 x 255, so 16-bit arithmetic is
// exact and lets the loop use 16-bit lanes.
KEL_ROW_BODY Byte Mix(std::uint16_t sample, std::uint16_t alpha, std::uint16_t background)
{
    const auto sum = static_cast<std::uint16_t>(sample * alpha + background * (255 - alpha));
    return static_cast<Byte>(sum / 255);
}

// Channels samples per pixel (2 grey and alpha, 4 R, G, B and alpha) of Step bytes each, over pixels of
// PixelBytes bytes: 3 (R, G, B) or 4 (R, G, B and a spare byte). The spare byte is blended like the others,
// with a sample of no meaning, so that every byte of the pixel takes the same steps and the loop stays one
// vector lane per byte.
template <std::size_t Channels, std::size_t Step, std::size_t PixelBytes>
KEL_ROW_BODY void Composite(Byte* rgb, const Byte* samples, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i) {
        const Byte* s = samples + Channels * Step * i;
        Byte* p = rgb + PixelBytes * i;
        const std::uint16_t alpha = s[(Channels - 1) * Step];
        for (std::size_t k = 0; k < PixelBytes; ++k)
            p[k] = Mix(s[Channels == 2 ? 0 : k * Step], alpha, p[k]);
    }
}

// R, G, B and a zero byte as one 32-bit value, stored in byte order.
KEL_ROW_BODY void PutRgbx(Byte* p, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    const std::uint32_t v = std::endian::native == std::endian::little ? r | (g << 8) | (b << 16)
                                                                        : (r << 24) | (g << 16) | (b << 8);
    std::memcpy(p, &v, 4);
}

KEL_ROW_BODY void Unpack555(Byte* rgbx, const Byte* in, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint32_t v = Load16(in + 2 * i);
        PutRgbx(rgbx + 4 * i, Widen5((v >> 10) & 31), Widen5((v >> 5) & 31), Widen5(v & 31));
    }
}

KEL_ROW_BODY void Unpack565(Byte* rgbx, const Byte* in, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint32_t v = Load16(in + 2 * i);
        PutRgbx(rgbx + 4 * i, Widen5(v >> 11), Widen6((v >> 5) & 63), Widen5(v & 31));
    }
}

// Format 8 has only 256 pixels: unpacking is a table lookup.
struct Rgbx {
    Byte bytes[4];
};

struct Rgb332Colours {
    Rgbx of[256];
};

constexpr Rgb332Colours MakeRgb332Colours()
{
    Rgb332Colours t{};
    for (std::uint32_t v = 0; v < 256; ++v)
        t.of[v] = {{static_cast<Byte>(Widen3(v >> 5)), static_cast<Byte>(Widen3((v >> 2) & 7)),
                    static_cast<Byte>((v & 3) * 0x55u), 0}};
    return t;
}

constexpr Rgb332Colours kRgb332Colours = MakeRgb332Colours();

KEL_ROW_BODY void Unpack332(Byte* rgbx, const Byte* in, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i)
        std::memcpy(rgbx + 4 * i, kRgb332Colours.of[in[i]].bytes, 4);
}

KEL_ROW_BODY void TakeHighBytes(Byte* out, const Byte* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = samples[2 * i];
}

} // namespace

void KelPackRgbRow332(Byte* out, const Byte* rgb, std::size_t pixels)
{
    Run<PackRgb<Rgb332>>(out, rgb, pixels);
}

void KelPackRgbRow555At332(Byte* out, const Byte* rgb, std::size_t pixels)
{
    Run<PackRgb<Rgb555At332>>(out, rgb, pixels);
}

void KelPackRgbRow565(Byte* out, const Byte* rgb, std::size_t pixels)
{
    Run<PackRgb<Rgb565>>(out, rgb, pixels);
}

void KelPackRgbxRow332(Byte* out, const Byte* rgbx, std::size_t pixels)
{
    Run<PackRgbx<Rgb332>>(out, rgbx, pixels);
}

void KelPackRgbxRow555(Byte* out, const Byte* rgbx, std::size_t pixels)
{
    Run<PackRgbx<Rgb555>>(out, rgbx, pixels);
}

void KelPackRgbxRow555At332(Byte* out, const Byte* rgbx, std::size_t pixels)
{
    Run<PackRgbx<Rgb555At332>>(out, rgbx, pixels);
}

void KelPackRgbxRow565(Byte* out, const Byte* rgbx, std::size_t pixels)
{
    Run<PackRgbx<Rgb565>>(out, rgbx, pixels);
}

void KelPackGrayRow332(Byte* out, const Byte* gray, std::size_t pixels)
{
    Run<PackGray<Rgb332>>(out, gray, pixels);
}

void KelPackGrayRow555(Byte* out, const Byte* gray, std::size_t pixels)
{
    Run<PackGray<Rgb555>>(out, gray, pixels);
}

void KelPackGrayRow565(Byte* out, const Byte* gray, std::size_t pixels)
{
    Run<PackGray<Rgb565>>(out, gray, pixels);
}

void KelUnpackRow332(Byte* rgbx, const Byte* in, std::size_t pixels)
{
    Run<Unpack332>(rgbx, in, pixels);
}

void KelUnpackRow555(Byte* rgbx, const Byte* in, std::size_t pixels)
{
    Run<Unpack555>(rgbx, in, pixels);
}

void KelUnpackRow565(Byte* rgbx, const Byte* in, std::size_t pixels)
{
    Run<Unpack565>(rgbx, in, pixels);
}

void KelCompositeGrayAlphaRow8(Byte* rgb, const Byte* samples, std::size_t pixels)
{
    Run<Composite<2, 1, 3>>(rgb, samples, pixels);
}

void KelCompositeGrayAlphaRow16(Byte* rgb, const Byte* samples, std::size_t pixels)
{
    Run<Composite<2, 2, 3>>(rgb, samples, pixels);
}

void KelCompositeRgbaRow8(Byte* rgb, const Byte* samples, std::size_t pixels)
{
    Run<Composite<4, 1, 3>>(rgb, samples, pixels);
}

void KelCompositeRgbaRow16(Byte* rgb, const Byte* samples, std::size_t pixels)
{
    Run<Composite<4, 2, 3>>(rgb, samples, pixels);
}

void KelCompositeGrayAlphaRgbxRow8(Byte* rgbx, const Byte* samples, std::size_t pixels)
{
    Run<Composite<2, 1, 4>>(rgbx, samples, pixels);
}

void KelCompositeGrayAlphaRgbxRow16(Byte* rgbx, const Byte* samples, std::size_t pixels)
{
    Run<Composite<2, 2, 4>>(rgbx, samples, pixels);
}

void KelCompositeRgbaRgbxRow8(Byte* rgbx, const Byte* samples, std::size_t pixels)
{
    Run<Composite<4, 1, 4>>(rgbx, samples, pixels);
}

void KelCompositeRgbaRgbxRow16(Byte* rgbx, const Byte* samples, std::size_t pixels)
{
    Run<Composite<4, 2, 4>>(rgbx, samples, pixels);
}

void KelTakeHighBytes(Byte* out, const Byte* samples, std::size_t count)
{
    Run<TakeHighBytes>(out, samples, count);
}
