#include "graphics/codec/KelPixelRows.h"

#include "graphics/codec/KelPixelFormat.h"
#include "graphics/codec/KelRowLoops.h"

namespace {

using namespace kel_rows;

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

void KelTakeHighBytes(Byte* out, const Byte* samples, std::size_t count)
{
    Run<TakeHighBytes>(out, samples, count);
}
