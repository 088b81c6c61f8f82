#include "graphics/codec/KelBlendRows.h"

#include "graphics/codec/KelPixelLookup.h"
#include "graphics/codec/KelRowLoops.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using namespace kel_rows;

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
        // Written out, not as a loop over the bytes: the vectoriser takes the innermost loop, and four
        // iterations of one pixel make poor vectors.
        p[0] = Mix(s[0], alpha, p[0]);
        p[1] = Mix(s[Channels == 2 ? 0 : Step], alpha, p[1]);
        p[2] = Mix(s[Channels == 2 ? 0 : 2 * Step], alpha, p[2]);
        if constexpr (PixelBytes == 4)
            p[3] = Mix(s[Channels == 2 ? 0 : 3 * Step], alpha, p[3]);
    }
}

#if defined(__SSE2__)

// The compiler's base-set builds of Composite<4, 1, 4> and <2, 1, 4> take the samples apart into planes
// and scatter their results byte by byte. Here each pixel's channels stay in 16-bit lanes beside each
// other, the sample and alpha copied over the pixel's lanes by word shuffles; (x * 0x8081) >> 23 is
// x / 255, truncated, for every x up to 255 x 255. The spare byte is blended as in Composite.
KEL_ROW_BODY __m128i BlendLanes(__m128i sample, __m128i alpha, __m128i background)
{
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(sample, alpha),
                                      _mm_mullo_epi16(background, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
    return _mm_srli_epi16(_mm_mulhi_epu16(sum, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Lane 4 k + c of the result is lane 4 k + Lane of v, for the two pixels in v.
template <int Lane> KEL_ROW_BODY __m128i SpreadLane(__m128i v)
{
    constexpr int kAll = Lane * 0x55;
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, kAll), kAll);
}

void CompositeRgbaRgbxSse2(Byte* rgbx, const Byte* samples, std::size_t pixels)
{
    const __m128i zero = _mm_setzero_si128();
    const auto blend = [](__m128i sample, __m128i background) {
        return BlendLanes(sample, SpreadLane<3>(sample), background);
    };
    std::size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + 4 * i));
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgbx + 4 * i));
        const __m128i low = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(p, zero));
        const __m128i high = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(p, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgbx + 4 * i), _mm_packus_epi16(low, high));
    }
    Composite<4, 1, 4>(rgbx + 4 * i, samples + 4 * i, pixels - i);
}

void CompositeGrayAlphaRgbxSse2(Byte* rgbx, const Byte* samples, std::size_t pixels)
{
    const __m128i zero = _mm_setzero_si128();
    // Two pixels' grey and alpha, each pair twice: g a g a for the first pixel's lanes, then the second's.
    const auto blend = [](__m128i pairs, __m128i background) {
        return BlendLanes(SpreadLane<0>(pairs), SpreadLane<1>(pairs), background);
    };
    std::size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        const __m128i s = _mm_unpacklo_epi8(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples + 2 * i)), zero);
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgbx + 4 * i));
        const __m128i low = blend(_mm_unpacklo_epi32(s, s), _mm_unpacklo_epi8(p, zero));
        const __m128i high = blend(_mm_unpackhi_epi32(s, s), _mm_unpackhi_epi8(p, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgbx + 4 * i), _mm_packus_epi16(low, high));
    }
    Composite<2, 1, 4>(rgbx + 4 * i, samples + 2 * i, pixels - i);
}

constexpr Loop kCompositeRgbaRgbxBase = CompositeRgbaRgbxSse2;
constexpr Loop kCompositeGrayAlphaRgbxBase = CompositeGrayAlphaRgbxSse2;

#else

constexpr Loop kCompositeRgbaRgbxBase = Composite<4, 1, 4>;
constexpr Loop kCompositeGrayAlphaRgbxBase = Composite<2, 1, 4>;

#endif

template <std::size_t PixelBytes>
KEL_ROW_BODY void PutPixel(Byte* p, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    if constexpr (PixelBytes == 4)
        PutRgbx(p, r, g, b);
    else
        Put(p, r, g, b);
}

template <std::size_t PixelBytes> KEL_ROW_BODY void Unpack555(Byte* rgb, const Byte* in, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i) {
        // Bit 15 cleared before the shifts rather than masked after: the same fields, in the form the
        // vectoriser turns into permutes instead of byte-by-byte stores.
        const std::uint32_t v = Load16(in + 2 * i) & 0x7FFF;
        PutPixel<PixelBytes>(rgb + PixelBytes * i, Widen5(v >> 10), Widen5((v >> 5) & 31), Widen5(v & 31));
    }
}

template <std::size_t PixelBytes> KEL_ROW_BODY void Unpack565(Byte* rgb, const Byte* in, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint32_t v = Load16(in + 2 * i);
        PutPixel<PixelBytes>(rgb + PixelBytes * i, Widen5(v >> 11), Widen6((v >> 5) & 63), Widen5(v & 31));
    }
}

// Format 8 has only 256 pixels: unpacking is a table lookup, into three-byte pixels through
// KelLookupRow (vectors spreading one byte into three are slow without byte permutes).
constexpr std::uint32_t Rgb332Field(std::uint32_t v, int k)
{
    return k == 0 ? Widen3(v >> 5) : k == 1 ? Widen3((v >> 2) & 7) : (v & 3) * 0x55u;
}

constexpr KelPixelTable MakeRgb332Pixels()
{
    KelPixelTable t{};
    for (std::uint32_t v = 0; v < 256; ++v)
        for (int k = 0; k < 3; ++k)
            t.entries[3 * v + k] = static_cast<Byte>(Rgb332Field(v, k));
    KelFinishPixelTable(&t, 3);
    return t;
}

constexpr KelPixelTable kRgb332Pixels = MakeRgb332Pixels();

struct Rgbx {
    Byte bytes[4];
};

struct Rgb332RgbxPixels {
    Rgbx of[256];
};

constexpr Rgb332RgbxPixels MakeRgb332RgbxPixels()
{
    Rgb332RgbxPixels t{};
    for (std::uint32_t v = 0; v < 256; ++v)
        t.of[v] = {{static_cast<Byte>(Rgb332Field(v, 0)), static_cast<Byte>(Rgb332Field(v, 1)),
                    static_cast<Byte>(Rgb332Field(v, 2)), 0}};
    return t;
}

constexpr Rgb332RgbxPixels kRgb332RgbxPixels = MakeRgb332RgbxPixels();

KEL_ROW_BODY void Unpack332Rgbx(Byte* rgbx, const Byte* in, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i)
        std::memcpy(rgbx + 4 * i, kRgb332RgbxPixels.of[in[i]].bytes, 4);
}

// Each pixel read as four bytes but the last, which would read past the row.
KEL_ROW_BODY void Unpack888(Byte* rgbx, const Byte* rgb, std::size_t pixels)
{
    constexpr std::uint32_t kRgb = std::endian::native == std::endian::little ? 0x00FFFFFF : 0xFFFFFF00;
    if (pixels == 0)
        return;
    for (std::size_t i = 0; i + 1 < pixels; ++i) {
        const std::uint32_t v = Load32(rgb + 3 * i) & kRgb;
        std::memcpy(rgbx + 4 * i, &v, 4);
    }
    const Byte* last = rgb + 3 * (pixels - 1);
    PutRgbx(rgbx + 4 * (pixels - 1), last[0], last[1], last[2]);
}

} // namespace

void KelUnpackRgbRow332(Byte* rgb, const Byte* in, std::size_t pixels)
{
    KelLookupRow(rgb, in, kRgb332Pixels, pixels);
}

void KelUnpackRgbRow555(Byte* rgb, const Byte* in, std::size_t pixels)
{
    Run<Unpack555<3>>(rgb, in, pixels);
}

void KelUnpackRgbRow565(Byte* rgb, const Byte* in, std::size_t pixels)
{
    Run<Unpack565<3>>(rgb, in, pixels);
}

void KelUnpackRow332(Byte* rgbx, const Byte* in, std::size_t pixels)
{
    Run<Unpack332Rgbx>(rgbx, in, pixels);
}

void KelUnpackRow555(Byte* rgbx, const Byte* in, std::size_t pixels)
{
    Run<Unpack555<4>>(rgbx, in, pixels);
}

void KelUnpackRow565(Byte* rgbx, const Byte* in, std::size_t pixels)
{
    Run<Unpack565<4>>(rgbx, in, pixels);
}

void KelUnpackRow888(Byte* rgbx, const Byte* rgb, std::size_t pixels)
{
    Run<Unpack888>(rgbx, rgb, pixels);
}

void KelCompositeGrayAlphaRow8(Byte* rgb, const Byte* samples, std::size_t pixels)
{
    RunNarrow<Composite<2, 1, 3>>(rgb, samples, pixels);
}

void KelCompositeGrayAlphaRow16(Byte* rgb, const Byte* samples, std::size_t pixels)
{
    RunNarrow<Composite<2, 2, 3>>(rgb, samples, pixels);
}

void KelCompositeRgbaRow8(Byte* rgb, const Byte* samples, std::size_t pixels)
{
    RunNarrow<Composite<4, 1, 3>>(rgb, samples, pixels);
}

void KelCompositeRgbaRow16(Byte* rgb, const Byte* samples, std::size_t pixels)
{
    RunNarrow<Composite<4, 2, 3>>(rgb, samples, pixels);
}

bool KelBlendFasterInRgbx()
{
    return KelCurrentCodecPath() == KelCodecPath::kBase;
}

void KelCompositeGrayAlphaRgbxRow8(Byte* rgbx, const Byte* samples, std::size_t pixels)
{
    RunOwnBase<kCompositeGrayAlphaRgbxBase, Composite<2, 1, 4>>(rgbx, samples, pixels);
}

void KelCompositeGrayAlphaRgbxRow16(Byte* rgbx, const Byte* samples, std::size_t pixels)
{
    Run<Composite<2, 2, 4>>(rgbx, samples, pixels);
}

void KelCompositeRgbaRgbxRow8(Byte* rgbx, const Byte* samples, std::size_t pixels)
{
    RunOwnBase<kCompositeRgbaRgbxBase, Composite<4, 1, 4>>(rgbx, samples, pixels);
}

void KelCompositeRgbaRgbxRow16(Byte* rgbx, const Byte* samples, std::size_t pixels)
{
    Run<Composite<4, 2, 4>>(rgbx, samples, pixels);
}
