// Sheets expanded when a call first needs them: what is expanded when, that it is the bitwise
// expansion byte for byte, a damaged stream found then, and first uses on several threads at once.

#include "libs/glyfbank/GlyfBank.h"
#include "libs/glyfbank/GlyfBankCore.h"
#include "libs/glyfbank/GlyfSheetData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace glyf;

std::uint32_t SetCodeOf(Set set)
{
    return set == Set::J ? EFM_SET_J : set == Set::K ? EFM_SET_K : EFM_SET_E;
}

// Draws the first glyph of sheet n at its own size; the result of GetImage.
std::int32_t DrawFromSheet(GlyfBankCore& bank, int n, std::vector<std::uint16_t>* image = nullptr)
{
    const SheetInfo info = SheetAt(n);
    std::vector<std::uint16_t> local;
    std::vector<std::uint16_t>& out = image ? *image : local;
    out.assign(static_cast<std::size_t>(info.size * info.size), 0);
    std::uint16_t key = 0;
    const auto box = static_cast<std::uint16_t>(info.size);
    if (info.set == Set::J)
        return bank.GetImage(Set::J, out.data(), &key, EFM_ENCODING_WEBCODE, "GEFOPQ"[info.page], 0x21, 0,
                             box, box);
    const std::uint32_t code = info.set == Set::K ? 0xF640 : 0xF89F;
    return bank.GetImage(info.set, out.data(), &key, EFM_ENCODING_SJIS, 0, code, 0, box, box);
}

TEST(FirstUseExpansion, EachSheetExpandsWhenFirstDrawnAsTheBitwiseExpansion)
{
    const auto sheets = SplitSheetBlob(BuiltInSheetBlob());
    for (Set set : {Set::J, Set::K, Set::E}) {
        SCOPED_TRACE(SetCodeOf(set));
        GlyfBankCore bank(sheets);
        bank.Initialize(SetCodeOf(set));
        ASSERT_EQ(bank.GetExpandResult(), EFM_EXPANDED);
        for (int n = 0; n < kSheetCount; ++n)
            EXPECT_EQ(bank.ExpandedSize(n), 0u) << n;
        for (int n = 0; n < kSheetCount; ++n) {
            if (SheetAt(n).set != set)
                continue;
            SCOPED_TRACE(n);
            ASSERT_EQ(DrawFromSheet(bank, n), 0);
            SheetView view;
            std::string why;
            ASSERT_TRUE(ParseSheet(sheets[static_cast<std::size_t>(n)], view, why));
            ExpandedSheet reference;
            ASSERT_EQ(ExpandSheetBitwise(view, reference, why), ExpandStatus::Ok);
            const auto indices = bank.ExpandedIndices(n);
            ASSERT_EQ(indices.size(), reference.size);
            EXPECT_EQ(std::memcmp(indices.data(), reference.data.get(), reference.size), 0);
            // Only the sheet drawn from, and those before it, are expanded.
            if (n + 1 < kSheetCount) {
                EXPECT_EQ(bank.ExpandedSize(n + 1), 0u);
            }
        }
        // The frame count needs the sheet as well, and expands it.
        const int cls = 1;
        const int n = SheetNumber(set, 0, cls);
        bank.Terminate();
        bank.Initialize(SetCodeOf(set));
        const auto box = static_cast<std::uint16_t>(SheetAt(n).size);
        const std::uint32_t code = set == Set::J ? 0xF941 : set == Set::K ? 0xF640 : 0xF89F;
        EXPECT_GE(bank.CheckMotionChar(set, EFM_ENCODING_SJIS, 0, code, box, box), 1);
        EXPECT_EQ(bank.ExpandedSize(n), SheetAt(n).frames * std::size_t(box) * box * (set == Set::J ? 1 : 2));
    }
}

// The built-in sheets with the coded stream of sheet n made damaged: its first run passes any array.
std::vector<std::uint8_t> WithDamagedStream(int n,
                                            std::array<std::span<const std::uint8_t>, kSheetCount>& sheets)
{
    const auto& raw = sheets[static_cast<std::size_t>(n)];
    SheetView view;
    std::string why;
    EXPECT_TRUE(ParseSheet(raw, view, why));
    std::vector<std::uint8_t> bytes(raw.begin(), raw.end());
    const std::size_t at = static_cast<std::size_t>(view.stream - raw.data());
    // 31 ones, the 0, then 31 more bits: a run of 2^31.
    const std::uint8_t damage[] = {0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 0};
    std::copy(std::begin(damage), std::end(damage), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

TEST(FirstUseExpansion, DamagedStreamFoundOnFirstUseLeavesTheLibraryUnexpanded)
{
    auto sheets = SplitSheetBlob(BuiltInSheetBlob());
    const int damaged = SheetNumber(Set::K, 0, 1), healthy = SheetNumber(Set::K, 0, 0);
    const std::vector<std::uint8_t> bytes = WithDamagedStream(damaged, sheets);
    sheets[static_cast<std::size_t>(damaged)] = bytes;
    GlyfBankCore bank(sheets);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The header is sound, so Initialize finds nothing.
        EXPECT_EQ(bank.Initialize(EFM_SET_K), 0);
        EXPECT_EQ(bank.GetExpandResult(), EFM_EXPANDED);
        EXPECT_EQ(DrawFromSheet(bank, healthy), 0);

        testing::internal::CaptureStderr();
        std::vector<std::uint16_t> image;
        EXPECT_EQ(DrawFromSheet(bank, damaged, &image), -1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("sheet " + std::to_string(damaged)), std::string::npos) << err;
        EXPECT_NE(err.find("a run passes"), std::string::npos) << err;
        EXPECT_EQ(image, std::vector<std::uint16_t>(image.size(), 0)); // nothing written
        EXPECT_EQ(bank.GetExpandResult(), EFM_DAMAGED_SHEET);
        EXPECT_EQ(bank.GetState(), 1);

        // From now on as after a failed Initialize: every image and frame call fails, without retrying.
        testing::internal::CaptureStderr();
        EXPECT_EQ(DrawFromSheet(bank, healthy), -1);
        EXPECT_EQ(DrawFromSheet(bank, damaged), -1);
        EXPECT_EQ(bank.CheckMotionChar(Set::K, EFM_ENCODING_SJIS, 0, 0xF640, 12, 12), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(bank.Initialize(EFM_SET_K), 0);
        EXPECT_EQ(bank.GetExpandResult(), EFM_DAMAGED_SHEET);
        bank.Terminate();
        EXPECT_EQ(bank.GetExpandResult(), EFM_NOT_INITIALISED);
        EXPECT_EQ(bank.ExpandedSize(healthy), 0u);
    }
}

TEST(FirstUseExpansion, FirstUsesOnSeveralThreadsDrawWhatOneThreadDraws)
{
    const auto sheets = SplitSheetBlob(BuiltInSheetBlob());
    GlyfBankCore reference(sheets);
    reference.Initialize(EFM_SET_E);
    std::vector<std::vector<std::uint16_t>> expected;
    std::vector<int> setE;
    for (int n = 0; n < kSheetCount; ++n) {
        if (SheetAt(n).set == Set::E) {
            setE.push_back(n);
            expected.emplace_back();
            ASSERT_EQ(DrawFromSheet(reference, n, &expected.back()), 0);
        }
    }

    GlyfBankCore bank(sheets);
    bank.Initialize(EFM_SET_E);
    constexpr int kThreads = 6;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread starts at another sheet, so first uses meet.
            for (std::size_t i = 0; i < setE.size(); ++i) {
                const std::size_t k = (i + static_cast<std::size_t>(t)) % setE.size();
                std::vector<std::uint16_t> image;
                if (DrawFromSheet(bank, setE[k], &image) != 0 || image != expected[k])
                    ++mismatches[static_cast<std::size_t>(t)];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
    EXPECT_EQ(bank.GetExpandResult(), EFM_EXPANDED);
}

} // namespace
