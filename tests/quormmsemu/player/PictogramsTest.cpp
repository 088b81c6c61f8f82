// The pictogram binding over the real GLYFBANK: the set of each text code, the initialisation for the
// loaded content's set, and frames converted to 5-5-5.
#include "libs/quormmsemu/QuorPictograms.h"

#include "libs/glyfbank/GlyfBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace quormms;

namespace {

QuorPictogramInputs Inputs(std::int32_t contentTextCode, std::int32_t contentClass, std::uint8_t expected,
                           bool pair = false, std::int32_t carrier = 0)
{
    // Fields not set here keep the defaults of the structure.
    QuorPictogramInputs in;
    in.contentTextCode = contentTextCode;
    in.contentClass = contentClass;
    in.expectedClass = expected;
    in.hasLanguagePair = pair;
    in.carrier = carrier;
    return in;
}

// Known pictograms: set j 0xF941, set k 0xF640 (four frames at 12 x 12), set e 0xF89F.
constexpr std::uint32_t kSetJ = 0xF941;
constexpr std::uint32_t kSetK = 0xF640;
constexpr std::uint32_t kSetE = 0xF89F;

// GLYFBANK is reached through free functions and keeps one state for the whole process, so it is
// shut down on both sides of a test: nothing is left from an earlier one, nor for the next.
struct Released {
    Released() { efm_dll_Terminate(); }
    ~Released() { efm_dll_Terminate(); }
};

} // namespace

TEST(QuorPictograms, SetOfEachTextCode)
{
    const struct {
        const char* name;
        std::int32_t textCode;
        QuorPictogramInputs in;
        // Sets 0, 1 and 2 are j, k and e in the load test below; -1 means no pictograms. In
        // shift-jis text the content's class decides if it has one, and the expected class only
        // when it is 0. In UTF-8 content with a language pair the carrier has to agree with the
        // expected class, and decides alone when that is 0.
        std::int32_t set;
    } cases[] = {
        {"jis", 128, Inputs(35, 5, 16), 0},
        {"shift-jis class 1", 0, Inputs(0, 1, 2), 0},
        {"shift-jis class 2", 0, Inputs(0, 2, 1), 1},
        {"shift-jis class 5", 0, Inputs(0, 5, 0), 2},
        {"shift-jis class 16", 0, Inputs(0, 16, 0), -1},
        {"shift-jis no class, expected 0", 0, Inputs(0, 0, 0), 1},
        {"shift-jis no class, expected 1", 0, Inputs(0, 0, 1), 0},
        {"shift-jis no class, expected 2", 0, Inputs(0, 0, 2), 1},
        {"shift-jis no class, expected 5", 0, Inputs(0, 0, 5), 2},
        {"shift-jis no class, expected 32", 0, Inputs(0, 0, 32), -1},
        {"utf-8 in jis content", 35, Inputs(128, 0, 16), 0},
        {"utf-8 content without language pair", 35, Inputs(35, 1, 1), -1},
        {"utf-8 carrier 2 on an expected class 1", 35, Inputs(35, 0, 1, true, 2), -1},
        {"utf-8 carrier 1 on an expected class 1", 35, Inputs(35, 0, 1, true, 1), 0},
        {"utf-8 carrier 2 on an expected class 2", 35, Inputs(35, 0, 2, true, 2), 1},
        {"utf-8 carrier 1 on an expected class 5", 35, Inputs(35, 0, 5, true, 1), -1},
        {"utf-8 carrier decides, 1", 35, Inputs(35, 0, 0, true, 1), 0},
        {"utf-8 carrier decides, 2", 35, Inputs(35, 0, 0, true, 2), 1},
        {"utf-8 carrier decides, 3", 35, Inputs(35, 0, 0, true, 3), -1},
        {"utf-8 in shift-jis content class 1", 35, Inputs(0, 1, 2), 0},
        {"utf-8 in shift-jis content class 2", 35, Inputs(0, 2, 1), 1},
        {"utf-8 in shift-jis content class 5", 35, Inputs(0, 5, 5), -1},
        {"utf-8 in shift-jis content, expected 0", 35, Inputs(0, 0, 0), 1},
        {"utf-8 in shift-jis content, expected 1", 35, Inputs(0, 0, 1), 0},
        {"utf-8 in shift-jis content, expected 5", 35, Inputs(0, 0, 5), -1},
        {"double byte", 2, Inputs(2, 1, 1), -1},
        {"single bytes", 5, Inputs(5, 1, 1), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuorPictogramSetFor(c.textCode, c.in), c.set);
    }
}

TEST(QuorPictograms, LoadInitialisesTheContentsSet)
{
    const struct {
        const char* name;
        QuorPictogramInputs in;
        std::int32_t set;
        // The refused code belongs to another of the three sets, so its count of 0 shows that the
        // chosen set alone answers.
        std::uint32_t working, refused;
    } cases[] = {
        {"class 1: set j", Inputs(0, 1, 0), 0, kSetJ, kSetE},
        {"class 2: set k", Inputs(0, 2, 0), 1, kSetK, kSetJ},
        {"class 5: set e", Inputs(0, 5, 0), 2, kSetE, kSetK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the bank, so GLYFBANK is shut down again after the bank is gone, even
        // when an ASSERT leaves the loop early.
        Released released;
        QuorPictogramBank bank;
        ASSERT_EQ(bank.Load(0, c.in), c.set);
        EXPECT_EQ(efm_dll_getState(), 1);
        EXPECT_GE(bank.PictogramFrameCount(0, c.working, 12, 12), 1);
        EXPECT_EQ(bank.PictogramFrameCount(0, c.refused, 12, 12), 0);
        bank.Release();
        EXPECT_EQ(efm_dll_getState(), 0);
        // The same code that had frames before Release now has none.
        EXPECT_EQ(bank.PictogramFrameCount(0, c.working, 12, 12), 0);
    }
    // No set: GLYFBANK is left alone.
    Released released;
    QuorPictogramBank bank;
    EXPECT_EQ(bank.Load(0, Inputs(0, 16, 0)), -1);
    EXPECT_EQ(efm_dll_getState(), 0);
}

TEST(QuorPictograms, PureColoursStayPure)
{
    // Green loses its lowest of six bits: 0x0020 is that bit alone and becomes 0. In 0x0840 red is
    // 1 and green 2, which turns into red 1 and green 1, 0x0420.
    const struct {
        std::uint16_t rgb565, rgb555;
    } cases[] = {{0xF800, 0x7C00}, {0x07E0, 0x03E0}, {0x001F, 0x001F}, {0xFFFF, 0x7FFF},
                 {0x0020, 0x0000}, {0x0840, 0x0420}, {0x0000, 0x0000}};
    for (const auto& c : cases) {
        EXPECT_EQ(QuorPictogramTo555(c.rgb565), c.rgb555) << std::hex << c.rgb565;
    }
}

TEST(QuorPictograms, FramesThroughTheSetsBuffer)
{
    Released released;
    QuorPictogramBank bank;
    ASSERT_EQ(bank.Load(0, Inputs(0, 2, 0)), 1);
    ASSERT_EQ(bank.PictogramFrameCount(0, kSetK, 12, 12), 4);

    // Each frame is GLYFBANK's own, converted pixel by pixel with its transparent colour.
    for (const std::int32_t frame : {0, 3}) {
        SCOPED_TRACE(frame);
        std::vector<std::uint16_t> own(144);
        std::uint16_t ownKey = 0;
        ASSERT_EQ(efm_dll_efmkGetImage(own.data(), &ownKey, 0, 0, kSetK, frame, 12, 12), frame);
        // Filled with a value whose top bit is set. 5-5-5 colours use only 15 bits, so a pixel
        // left unwritten would stand out.
        std::vector<std::uint16_t> pixels(144, 0xAAAA);
        std::uint16_t key = 0;
        std::int32_t drawn = 0;
        ASSERT_EQ(bank.PictogramImage(pixels.data(), &key, &drawn, 0, kSetK, frame, 12, 12), frame);
        EXPECT_EQ(drawn, 1);
        // The transparent colour goes through the same conversion as the pixels, so transparent
        // pixels still equal it afterwards.
        EXPECT_EQ(key, QuorPictogramTo555(ownKey));
        for (std::size_t i = 0; i < own.size(); ++i) {
            ASSERT_EQ(pixels[i], QuorPictogramTo555(own[i])) << i;
        }
    }

    // A frame past the count, or before the first, draws frame 0.
    std::vector<std::uint16_t> first(144), late(144), negative(144);
    std::uint16_t key = 0;
    std::int32_t drawn = 0;
    ASSERT_EQ(bank.PictogramImage(first.data(), &key, &drawn, 0, kSetK, 0, 12, 12), 0);
    EXPECT_EQ(bank.PictogramImage(late.data(), &key, &drawn, 0, kSetK, 5, 12, 12), 0);
    EXPECT_EQ(bank.PictogramImage(negative.data(), &key, &drawn, 0, kSetK, -1, 12, 12), 0);
    EXPECT_EQ(late, first);
    EXPECT_EQ(negative, first);

    // Refusals write nothing and leave the flag: no set, no pictogram, a cell past the buffer.
    std::vector<std::uint16_t> untouched(129 * 128, 0x1234);
    // The frames drawn above have set the flag, so it is cleared for the refusals to show that
    // they leave it alone.
    drawn = 0;
    // Text code 2 has no set, just as in the table of text codes.
    EXPECT_EQ(bank.PictogramImage(untouched.data(), &key, &drawn, 2, kSetK, 0, 12, 12), -1);
    EXPECT_EQ(bank.PictogramImage(untouched.data(), &key, &drawn, 0, 0x8140, 0, 12, 12), -1);
    EXPECT_EQ(bank.PictogramImage(untouched.data(), &key, &drawn, 0, kSetK, 0, 129, 128), -1);
    EXPECT_EQ(bank.PictogramImage(untouched.data(), &key, &drawn, 0, kSetK, 0, 0, 12), -1);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(std::count(untouched.begin(), untouched.end(), 0x1234), 129 * 128);
    EXPECT_EQ(bank.PictogramFrameCount(2, kSetK, 12, 12), 0);

    // The engine's table reaches the same calls.
    const QuorPictogramBinding binding = bank.Binding();
    std::vector<std::uint16_t> bound(144);
    // The table's functions are plain calls that get binding.user back as their first argument;
    // image has no flag for drawn, so the frame number is its only report.
    EXPECT_EQ(binding.frameCount(binding.user, 0, kSetK, 12, 12), 4);
    EXPECT_EQ(binding.image(binding.user, bound.data(), &key, 0, kSetK, 0, 12, 12), 0);
    EXPECT_EQ(bound, first);
}
