// The row loops that move more than one pixel at a time, or a pixel as more bytes than it has (the table
// lookups' groups and overlapping pairs, the base set's vector blends, format 24 to rgbx and back), on
// every instruction-set path the processor runs: every row length up to a few groups past the vector
// width, at every start alignment, against one pixel at a time, and not a byte read or written outside
// the row.
#include "CodecPathTest.h"

#include "graphics/codec/KelBlendRows.h"
#include "graphics/codec/KelPixelLookup.h"
#include "graphics/codec/KelPixelRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kGuard = 16;
constexpr std::uint8_t kGuardByte = 0xA5;
constexpr std::size_t kLongest = 150; // past two 64-pixel vectors, with every tail

Bytes RandomBytes(std::size_t n, std::mt19937& random)
{
    Bytes b(n);
    for (auto& v : b)
        v = static_cast<std::uint8_t>(random());
    return b;
}

class RowLoops : public CodecPathTest {};

TEST_P(RowLoops, LookupMatchesOnePixelAtATime)
{
    std::mt19937 random(23);
    for (std::size_t bytes = 1; bytes <= 3; ++bytes) {
        KelPixelTable table{};
        const Bytes entries = RandomBytes(256 * bytes, random);
        std::copy(entries.begin(), entries.end(), table.entries);
        KelFinishPixelTable(&table, bytes);
        for (std::size_t pixels = 0; pixels <= kLongest; ++pixels)
            for (std::size_t offset = 0; offset < 4; ++offset) {
                SCOPED_TRACE(testing::Message()
                             << bytes << " bytes a pixel, " << pixels << " pixels, offset " << offset);
                const Bytes indices = RandomBytes(pixels + offset, random);
                Bytes out(offset + bytes * pixels + kGuard, kGuardByte);
                Bytes expected = out;
                for (std::size_t i = 0; i < pixels; ++i)
                    for (std::size_t k = 0; k < bytes; ++k)
                        expected[offset + bytes * i + k] = entries[bytes * indices[offset + i] + k];
                KelLookupRow(out.data() + offset, indices.data() + offset, table, pixels);
                ASSERT_EQ(out, expected);
            }
    }
}

// Only R, G and B of each rgbx pixel have a meaning after the blend; the spare bytes are left as they come.
TEST_P(RowLoops, RgbxBlendsMatchOnePixelAtATime)
{
    struct Blend {
        const char* name;
        void (*composite)(std::uint8_t*, const std::uint8_t*, std::size_t);
        std::size_t channels;
    };
    const Blend blends[] = {{"RGBA", KelCompositeRgbaRgbxRow8, 4},
                            {"grey and alpha", KelCompositeGrayAlphaRgbxRow8, 2}};
    std::mt19937 random(29);
    for (const Blend& blend : blends)
        for (std::size_t pixels = 0; pixels <= kLongest; ++pixels)
            for (std::size_t offset = 0; offset < 4; ++offset) {
                SCOPED_TRACE(testing::Message()
                             << blend.name << ", " << pixels << " pixels, offset " << offset);
                Bytes samples = RandomBytes(offset + blend.channels * pixels, random);
                // Every alpha, clear and opaque included, over the lengths.
                for (std::size_t i = 0; i < pixels; ++i)
                    samples[offset + blend.channels * i + blend.channels - 1] =
                        static_cast<std::uint8_t>(pixels * 7 + i * 37);
                Bytes row = RandomBytes(offset + 4 * pixels + kGuard, random);
                std::fill(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(offset), kGuardByte);
                std::fill(row.end() - kGuard, row.end(), kGuardByte);
                Bytes expected = row;
                for (std::size_t i = 0; i < pixels; ++i) {
                    const std::uint8_t* s = samples.data() + offset + blend.channels * i;
                    const unsigned alpha = s[blend.channels - 1];
                    for (std::size_t k = 0; k < 3; ++k) {
                        std::uint8_t& p = expected[offset + 4 * i + k];
                        const unsigned sample = s[blend.channels == 2 ? 0 : k];
                        p = static_cast<std::uint8_t>((sample * alpha + p * (255 - alpha)) / 255);
                    }
                }
                blend.composite(row.data() + offset, samples.data() + offset, pixels);
                for (std::size_t i = 0; i < pixels; ++i) {
                    row[offset + 4 * i + 3] = 0;
                    expected[offset + 4 * i + 3] = 0;
                }
                ASSERT_EQ(row, expected);
            }
}

// Format 24 rows into rgbx rows and back, four bytes a move but the last pixel, which must neither read
// nor write past its row.
TEST_P(RowLoops, RgbRowsToRgbxAndBack)
{
    std::mt19937 random(31);
    for (std::size_t pixels = 0; pixels <= kLongest; ++pixels)
        for (std::size_t offset = 0; offset < 4; ++offset) {
            SCOPED_TRACE(testing::Message() << pixels << " pixels, offset " << offset);
            const Bytes rgb = RandomBytes(offset + 3 * pixels, random);
            Bytes rgbx(offset + 4 * pixels + kGuard, kGuardByte);
            Bytes expected = rgbx;
            for (std::size_t i = 0; i < pixels; ++i) {
                for (std::size_t k = 0; k < 3; ++k)
                    expected[offset + 4 * i + k] = rgb[offset + 3 * i + k];
                expected[offset + 4 * i + 3] = 0;
            }
            KelUnpackRow888(rgbx.data() + offset, rgb.data() + offset, pixels);
            ASSERT_EQ(rgbx, expected);

            Bytes back(offset + 3 * pixels + kGuard, kGuardByte);
            Bytes expectedBack = back;
            std::copy(rgb.begin() + static_cast<std::ptrdiff_t>(offset), rgb.end(),
                      expectedBack.begin() + static_cast<std::ptrdiff_t>(offset));
            KelPackRgbxRow888(back.data() + offset, rgbx.data() + offset, pixels);
            ASSERT_EQ(back, expectedBack);
        }
}

INSTANTIATE_TEST_SUITE_P(Paths, RowLoops, AllCodecPaths(), CodecPathTestName);

} // namespace
