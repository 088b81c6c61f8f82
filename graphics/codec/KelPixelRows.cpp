/*
 * Packs rows of R, G, B, rgbx or grey samples into 8-, 15-, 16- and 24-bit pixels, and cuts 16-bit
 * samples down to their high bytes. A layout struct stores one pixel, a row template walks the row
 * and calls it, and the exported functions at the end hand such a loop to Run or RunOwnBase, which
 * look up the build for the current instruction-set path on each call. Nothing is kept between
 * calls, so rows may be packed in any order.
 */
#include "graphics/codec/KelPixelRows.h"

#include "graphics/codec/KelPixelFormat.h"
#include "graphics/codec/KelRowLoops.h"

#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using namespace kel_rows;

// The row templates need two things of a layout: Store for one pixel and kBytes, the distance
// between pixels. Store has to be inlined to be compiled for the instruction set of the loop
// around it.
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
        // Copied as bytes because the pixel may sit at an odd address, where a store through a
        // 16-bit pointer would be undefined.
        std::memcpy(at, &v, 2);
    }
    static constexpr std::size_t kBytes = 2;
};

struct Rgb555At332 {
    KEL_ROW_BODY static void Store(Byte* at, std::uint32_t r, std::uint32_t g, std::uint32_t b)
    {
        // Going through 3-3-2 drops the low bits that Rgb555 would keep, so the pixel equals a
        // colour that was first reduced to format 8.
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

// Each pixel one 32-bit lane: the loop vectorises without byte shuffles, in the base set too.
template <typename Layout> KEL_ROW_BODY void PackRgbx(Byte* out, const Byte* rgbx, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint32_t v = Load32(rgbx + 4 * i);
        Layout::Store(out + Layout::kBytes * i, Channel<0>(v), Channel<1>(v), Channel<2>(v));
    }
}

#if defined(__SSE2__)

// The base x86-64 set has no pack from 32-bit lanes without saturation, so the compiler narrows the lanes
// of PackRgbx with chains of unpacks. Signed saturating packs are exact on values in their range: format 8
// and 15 pixels are, 16 pixels (up to 0xFFFF) are moved into it and back. R, G, B are bytes 0, 1, 2 of
// each lane: the processor is little-endian.
template <typename Layout> KEL_ROW_BODY __m128i PixelLanes(__m128i v)
{
    const auto field = [v](int right, int mask) {
        return _mm_and_si128(right >= 0 ? _mm_srli_epi32(v, right) : _mm_slli_epi32(v, -right),
                             _mm_set1_epi32(mask));
    };
    // Each channel's top bits move straight to their field. For 3-3-2, red bits 7-5 already stand
    // right, green bits 15-13 move down 11 and blue bits 23-22 move down 22: R 0xFF, G 0x80, B
    // 0x40 gives 0xE0 | 0x10 | 0x01 = 0xF1.
    if constexpr (std::is_same_v<Layout, Rgb332>)
        return _mm_or_si128(_mm_or_si128(field(0, 0xE0), field(11, 0x1C)), field(22, 0x03));
    else if constexpr (std::is_same_v<Layout, Rgb555>)
        return _mm_or_si128(_mm_or_si128(field(-7, 0x7C00), field(6, 0x3E0)), field(19, 0x1F));
    else
        return _mm_sub_epi32(_mm_or_si128(_mm_or_si128(field(-8, 0xF800), field(5, 0x7E0)), field(19, 0x1F)),
                             _mm_set1_epi32(0x8000));
}

template <typename Layout> void PackRgbxSse2(Byte* out, const Byte* rgbx, std::size_t pixels)
{
    const auto lanes = [rgbx](std::size_t at) {
        return PixelLanes<Layout>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rgbx + 4 * at)));
    };
    std::size_t i = 0;
    // Sixteen pixels fill one register of one-byte pixels or two of two-byte pixels; the 0 to 15
    // left over go through PackRgbx below.
    for (; i + 16 <= pixels; i += 16) {
        const __m128i first = _mm_packs_epi32(lanes(i), lanes(i + 4));
        const __m128i second = _mm_packs_epi32(lanes(i + 8), lanes(i + 12));
        Byte* to = out + Layout::kBytes * i;
        if constexpr (std::is_same_v<Layout, Rgb332>) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(first, second));
        } else {
            // Undoes the 0x8000 that PixelLanes subtracted for 5-6-5: 0xFFFF became 0x7FFF, passed
            // the signed pack unchanged and returns to 0xFFFF when the top bit flips. For 5-5-5
            // the mask is 0.
            const __m128i back = _mm_set1_epi16(std::is_same_v<Layout, Rgb565> ? -0x8000 : 0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_xor_si128(first, back));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), _mm_xor_si128(second, back));
        }
    }
    PackRgbx<Layout>(out + Layout::kBytes * i, rgbx + 4 * i, pixels - i);
}

template <typename Layout> constexpr Loop kPackRgbxBase = PackRgbxSse2<Layout>;

#else

template <typename Layout> constexpr Loop kPackRgbxBase = PackRgbx<Layout>;

#endif

template <typename Layout> KEL_ROW_BODY void PackGray(Byte* out, const Byte* gray, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i)
        Layout::Store(out + Layout::kBytes * i, gray[i], gray[i], gray[i]);
}

// Each pixel moved as four bytes, the fourth overwritten by the next pixel, but the last.
KEL_ROW_BODY void PackRgbx888(Byte* out, const Byte* rgbx, std::size_t pixels)
{
    // For an empty row, pixels - 1 below would wrap round to a huge offset.
    if (pixels == 0)
        return;
    for (std::size_t i = 0; i + 1 < pixels; ++i)
        std::memcpy(out + 3 * i, rgbx + 4 * i, 4);
    // A fourth byte here would land past the row's 3 x pixels. The loop above has to run upwards,
    // as each spare byte falls on the next pixel's red.
    std::memcpy(out + 3 * (pixels - 1), rgbx + 4 * (pixels - 1), 3);
}

KEL_ROW_BODY void TakeHighBytes(Byte* out, const Byte* samples, std::size_t count)
{
    // This truncates and does not round: the pair 0x12 0xFF gives 0x12. The count is in samples,
    // so an R, G, B row passes three per pixel.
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
    RunOwnBase<kPackRgbxBase<Rgb332>, PackRgbx<Rgb332>>(out, rgbx, pixels);
}

void KelPackRgbxRow555(Byte* out, const Byte* rgbx, std::size_t pixels)
{
    RunOwnBase<kPackRgbxBase<Rgb555>, PackRgbx<Rgb555>>(out, rgbx, pixels);
}

void KelPackRgbxRow555At332(Byte* out, const Byte* rgbx, std::size_t pixels)
{
    // Kept on Run because PixelLanes has no branch for Rgb555At332: its last one would pack the
    // pixels as 5-6-5.
    Run<PackRgbx<Rgb555At332>>(out, rgbx, pixels);
}

void KelPackRgbxRow565(Byte* out, const Byte* rgbx, std::size_t pixels)
{
    RunOwnBase<kPackRgbxBase<Rgb565>, PackRgbx<Rgb565>>(out, rgbx, pixels);
}

void KelPackRgbxRow888(Byte* out, const Byte* rgbx, std::size_t pixels)
{
    Run<PackRgbx888>(out, rgbx, pixels);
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

void KelTakeHighBytes(Byte* out, const Byte* samples, std::size_t count)
{
    Run<TakeHighBytes>(out, samples, count);
}
