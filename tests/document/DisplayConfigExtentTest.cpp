#include "DocumentTestSupport.h"

#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "terminal/config/KelDisplayConfig.h"
#include "terminal/config/KelDisplayConfigPart.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The display configuration that the graphics track information embeds: values at the ends of the
// 32-bit range were summed with a signed overflow (a width or height onto the rectangle's edge, a glyph
// size less one for a missing cell size).
TEST(DisplayConfigExtent, ValuesAtTheEndsOfTheRangeWrap)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelDataRoot root;
    KelArchive written;
    KelDisplayConfigOf(root).Write(written);
    const std::vector<std::uint8_t> good = written.GetBytes();

    const struct {
        std::vector<std::pair<std::uint32_t, std::int32_t>> items; // id, value
        int checkedId;
        std::int32_t expected;
    } cases[] = {
        {{{5, kMax}}, 5, kMax},
        {{{5, kMin}}, 5, kMin},
        {{{6, kMax}}, 6, kMax},
        {{{6, kMin}}, 6, kMin},
        // The default font group: cell width 0 takes the glyph width less one, then both are clamped.
        {{{7, 0}, {9, kMin}}, 7, 63},
        {{{7, 0}, {9, kMin}}, 9, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.checkedId << " " << c.expected);
        std::vector<std::uint8_t> bytes = good;
        for (const auto& [id, value] : c.items) {
            // Walk the items (past the tag and the count) to the value of the one to change.
            std::size_t at = 8;
            while (U32At(bytes, at) != id) {
                at += 8 + U32At(bytes, at + 4);
            }
            PutU32At(bytes, at + 8, static_cast<std::uint32_t>(value));
        }
        KelDataRoot copy;
        KelArchive in(bytes);
        KelDisplayConfigOf(copy).Read(in, true);
        EXPECT_EQ(KelDisplayConfigOf(copy).GetItem(c.checkedId), c.expected);
    }
}

} // namespace
