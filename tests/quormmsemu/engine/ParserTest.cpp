/*
 * Feeds small files built in memory to QuorParseContent and checks the result code, the flags and
 * the fields or lookups that the parsed content then offers. Most tests run a table of cases: each
 * row changes one part of a file or one setting, the file goes through Parse or FontFile, and the
 * flags tell which tracks survived. Content keeps pointers into the parsed bytes, so those bytes
 * have to outlive every lookup. Many files carry a score track beside the graphics track, so that
 * a refused graphics track shows as a missing flag while the parse still returns 0.
 */
#include "libs/quormmsemu/engine/QuorContent.h"
#include "libs/quormmsemu/engine/QuorSequenceReader.h"

#include "tests/quormmsemu/fixture/QuorFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quormms;
using namespace quorfixture;

namespace {

// Keeps the content together with the bytes it points into, so a test can hold the result of a
// helper and go on looking things up in it.
struct Parsed {
    std::unique_ptr<QuorContent> content = std::make_unique<QuorContent>();
    int result = 0;
    Bytes file; // when the parse owns its bytes
};

// A negative size stands for the full length of the file, so this helper cannot hand a negative
// size to the parser; a test that needs one calls QuorParseContent itself.
Parsed Parse(const Bytes& file, std::int32_t status = -22, QuorParseSettings settings = {}, bool crc = false,
             std::int64_t size = -1)
{
    Parsed p;
    p.file = file; // the record points into its bytes
    p.result = QuorParseContent(*p.content, p.file.data(), size < 0 ? std::int64_t(file.size()) : size, status, 7,
                                crc, settings);
    return p;
}

bool HasGraphics(const Parsed& p)
{
    return (p.content->flags & kQuorHasGraphics) != 0;
}

// The state that a failed parse leaves behind: no base pointer and no flags. It also serves where
// the parser returns 0 but refuses the content.
void ExpectCleared(const Parsed& p)
{
    EXPECT_EQ(p.content->base, nullptr);
    EXPECT_EQ(p.content->flags, 0);
}

// Puts the sub-chunks first so that tests which do not care about header or options can leave them
// at their defaults.
Bytes TrackWith(const Bytes& subChunks, TrackHeader header = {}, const Bytes& options = {})
{
    return GraphicsTrack(header, options, subChunks);
}

} // namespace

TEST(QuorParser, AValidGraphicsFileIsIndexed)
{
    const Bytes file = GraphicsFile(250);
    const Parsed p = Parse(file);
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.content->base, p.file.data());
    EXPECT_EQ(p.content->flags, kQuorHasGraphics);
    EXPECT_EQ(p.content->timeUnit, 10);
    // 250 ticks at the 10 ms time unit give the 2500 ms checked next.
    EXPECT_EQ(p.content->longestSequence, 250u);
    EXPECT_EQ(QuorContentGetDurationMs(*p.content), 2500);
    EXPECT_EQ(QuorContentGetGraphicsUnit(*p.content), 10);
    EXPECT_EQ(QuorContentGetBackdropColor(*p.content), 0x1C);
    EXPECT_NE(p.content->sequenceStart[1], 0u);
    // A start of 0 marks a sequence the file does not have; the plain file has sequence 1 and no
    // sequence 0.
    EXPECT_EQ(p.content->sequenceStart[0], 0u);
    std::int32_t w = 0, h = 0;
    // Without an options block both getters report -1, so w and h are not looked at afterwards.
    EXPECT_EQ(QuorContentGetDisplaySize(*p.content, &w, &h), -1);
    EXPECT_EQ(QuorContentGetLanguagePair(*p.content, &w, &h), -1);
}

TEST(QuorParser, SizesAreCheckedBeforeAnyRead)
{
    const Bytes file = GraphicsFile();
    struct Case {
        const char* name;
        std::int64_t size;
    };
    const Case cases[] = {{"size 5", 5}, {"size 0", 0}, {"negative", -5}, {"one byte short", std::int64_t(file.size()) - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parsed p;
        // Called directly because Parse would turn -5 into the full length. The bytes stay in the
        // local file, which outlives p.
        p.result = QuorParseContent(*p.content, file.data(), c.size, -22, 7, false, {});
        EXPECT_EQ(p.result, -1);
        ExpectCleared(p);
    }
    Bytes wrongId = file;
    wrongId[0] = 'X';
    EXPECT_EQ(Parse(wrongId).result, -1);
    // A chunk inside the body whose size runs past it fails the whole parse.
    Bytes badChunk = file;
    // Byte 8 begins the first chunk and 4 more bytes skip its id, so this overwrites the first
    // byte of its size.
    badChunk[8 + 4] = 0x7F;
    EXPECT_EQ(Parse(badChunk).result, -1);
    // No contents information.
    EXPECT_EQ(Parse(File({TrackWith(Join({DefaultSetup(), PlainSequence()}))})).result, -1);
}

TEST(QuorParser, TheCrcIsCheckedOnlyWhenAsked)
{
    Bytes file = GraphicsFile();
    EXPECT_EQ(Parse(file, -22, {}, true).result, 0);
    // One flipped bit in the last byte breaks the checksum but not the chunk structure, so the
    // same bytes fail with the check on and parse with it off.
    file[file.size() - 1] ^= 1;
    const Parsed checked = Parse(file, -22, {}, true);
    EXPECT_EQ(checked.result, -1);
    ExpectCleared(checked);
    EXPECT_EQ(Parse(file).result, 0);
}

TEST(QuorParser, ContentsClassByExpectedClass)
{
    struct Case {
        std::int32_t terminalType;
        std::int32_t utf8;
        std::uint8_t fileClass;
        int result;
    };
    // By these rows type 1 takes class 1, type 2 class 2, type 3 class 16, types 4 and 7 class 32,
    // and type 9 class 5. A class that does not fit gives -2, which keeps it apart from the -1 of
    // a malformed file.
    const Case cases[] = {
        {0, 0, 7, 0},  // nothing expected
        {1, 0, 0, 0},  // class 0 fits any
        {1, 0, 1, 0},  {1, 0, 2, -2}, {2, 0, 2, 0},  {3, 0, 16, 0}, {3, 0, 1, -2},
        {4, 0, 32, 0}, {7, 0, 32, 0}, {9, 0, 5, 0},  {9, 0, 1, -2}, {1, 0, 32, -2},
        {1, 1, 32, 0}, // UTF-8 also takes class 32
        {6, 0, 9, 0},  // type 6 expects nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.terminalType << " class " << int(c.fileClass));
        // A score track keeps the content playable whatever the graphics track makes of the class.
        const Bytes file = File({Cnti(c.fileClass, 0x10), Chunk("MTR", 0, {1, 2, 3})});
        // The settings are positional: terminal type, sound mode, UTF-8 flag. Swapping two of them
        // still compiles.
        const Parsed p = Parse(file, 0, {c.terminalType, 0, c.utf8});
        EXPECT_EQ(p.result, c.result);
        if (c.result < 0) {
            ExpectCleared(p);
        } else {
            EXPECT_EQ(p.content->contentsClass, c.fileClass);
        }
    }
}

TEST(QuorParser, ContentsTypeLimitAndGraphicsNibbles)
{
    struct Case {
        std::uint8_t type;
        std::int32_t soundMode;
        std::int32_t terminalType;
        int result;
        bool graphics;
    };
    // Two rules are mixed here. The upper limit depends on the sound mode: 0x35 gives -3 in mode 0
    // but passes in mode 1, where 0x60 is too high. The high nibble decides about graphics: 1, 2
    // and 5 load the track, while 0 and 3 leave it out without failing the parse.
    const Case cases[] = {
        {0x35, 0, 0, -3, false}, {0x35, 1, 0, 0, false},  {0x2F, 0, 0, 0, true},  {0x33, 0, 0, 0, false},
        {0x3A, 2, 0, 0, false},  {0x3B, 3, 0, -3, false}, {0x60, 1, 0, -3, false}, {0x05, 0, 0, 0, false},
        {0x21, 0, 0, 0, true},   {0x50, 1, 0, 0, true},  {0x10, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.type) << " mode " << c.soundMode);
        // Each file holds the same well-formed graphics track, so a missing graphics flag comes
        // from the contents type alone.
        const Bytes file = File({Cnti(0, c.type), Chunk("MTR", 0, {1}),
                                 TrackWith(Join({DefaultSetup(), PlainSequence()}))});
        const Parsed p = Parse(file, 0, {c.terminalType, c.soundMode, 0});
        EXPECT_EQ(p.result, c.result);
        EXPECT_EQ(HasGraphics(p), c.graphics);
    }
    // Types 0x2n and 0x5n need a valid graphics track on terminals of class 1 and 5.
    const Bytes noGraphics = File({Cnti(0, 0x20), Chunk("MTR", 0, {1})});
    const Parsed refused = Parse(noGraphics, 0, {1, 0, 0});
    // A result of 0 does not mean there is something to play: here the content is empty all the
    // same, so a caller has to look at the flags too.
    EXPECT_EQ(refused.result, 0);
    ExpectCleared(refused);
    // The same file on terminal type 2 keeps its score.
    EXPECT_EQ(Parse(noGraphics, 0, {2, 0, 0}).content->flags, kQuorHasScore);
}

TEST(QuorParser, SoundStatusDecidesWhatPlays)
{
    const Bytes withScore = File({Cnti(), Chunk("MTR", 0, {1}), TrackWith(Join({DefaultSetup(), PlainSequence()}))});
    const Bytes graphicsOnly = GraphicsFile();
    struct Case {
        const char* name;
        const Bytes* file;
        std::int32_t status;
        int result;
        std::uint8_t flags;
    };
    // Status -1 empties the content even though the graphics track is good, while -3 drops just
    // the score. The result becomes 1 when sound was loaded but the file has no sound track to go
    // with it.
    const Case cases[] = {
        {"sound refused", &withScore, -1, 0, 0},
        {"sound not loaded", &withScore, -3, 0, kQuorHasGraphics},
        {"sound loaded", &withScore, 1, 0, kQuorHasGraphics | kQuorHasScore},
        {"sound data without a track", &graphicsOnly, 1, 1, kQuorHasGraphics},
        {"no sound, no track", &graphicsOnly, -2, 0, kQuorHasGraphics},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed p = Parse(*c.file, c.status);
        EXPECT_EQ(p.result, c.result);
        EXPECT_EQ(p.content->flags, c.flags);
    }
    // Audio tracks and other track numbers; "GTR" + 1 is no graphics track.
    const Bytes others = File({Cnti(), Chunk("ATR", 3, {1}), Chunk("MSTR", {1}),
                               Chunk("GTR", 1, {0, 0, 0, 0, 16, 0})});
    // The audio track counts although its number is 3; the other two chunks leave no flag.
    EXPECT_EQ(Parse(others, 0).content->flags, kQuorHasAudio);
}

TEST(QuorParser, GraphicsHeaderByExpectedClass)
{
    struct Case {
        std::int32_t terminalType;
        std::int32_t utf8;
        std::uint8_t fileClass;
        TrackHeader header;
        bool valid;
    };
    // With terminal type 0 the class in the file picks the text codes: class 32 takes 35 and
    // refuses 0, class 5 takes 0 and refuses 2, and class 0 accepts even {7, 99, 16}. The last
    // four rows vary the timebase alone: 3 and 24 are the accepted codes, 4 and 25 the refused
    // ones.
    const Case cases[] = {
        {1, 0, 1, {0, 0, 16}, true},   {1, 0, 1, {0, 128, 16}, true}, {1, 0, 1, {0, 35, 16}, false},
        {1, 1, 1, {0, 35, 16}, true},  {1, 0, 1, {1, 0, 16}, false},  {5 + 4, 0, 5, {0, 0, 16}, true},
        {9, 0, 5, {0, 128, 16}, false}, {3, 0, 16, {0, 2, 16}, true},  {3, 0, 16, {0, 0, 16}, false},
        {3, 1, 16, {0, 35, 16}, true}, {4, 0, 32, {0, 35, 16}, true}, {4, 0, 32, {0, 2, 16}, false},
        {0, 0, 32, {0, 0, 16}, false}, {0, 0, 32, {0, 35, 16}, true}, {0, 0, 5, {0, 2, 16}, false},
        {0, 0, 5, {0, 0, 16}, true},   {0, 0, 0, {7, 99, 16}, true},  {0, 0, 0, {0, 0, 4}, false},
        {0, 0, 0, {0, 0, 25}, false},  {0, 0, 0, {0, 0, 3}, true},    {0, 0, 0, {0, 0, 24}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.terminalType << " class " << int(c.fileClass) << " code "
                                        << int(c.header.codeType) << " timebase " << int(c.header.timebase));
        const Bytes file = File({Cnti(c.fileClass, 0x10), Chunk("MTR", 0, {1}),
                                 TrackWith(Join({DefaultSetup(), PlainSequence()}), c.header)});
        const Parsed p = Parse(file, 0, {c.terminalType, 0, c.utf8});
        // The score track keeps the result at 0, so the graphics flag is what shows whether the
        // header was accepted.
        EXPECT_EQ(p.result, 0);
        EXPECT_EQ(HasGraphics(p), c.valid);
        if (c.valid) {
            EXPECT_EQ(p.content->textCodeType, c.header.codeType);
        }
    }
    // The codes are not a linear scale: 3 means 5 ms and 16 means 10 ms. Code 15 lies in the gap
    // between them and gives 0, the answer for a code without a unit.
    EXPECT_EQ(QuorTimebaseCodeToMs(0), 1);
    EXPECT_EQ(QuorTimebaseCodeToMs(3), 5);
    EXPECT_EQ(QuorTimebaseCodeToMs(16), 10);
    EXPECT_EQ(QuorTimebaseCodeToMs(24), 100);
    EXPECT_EQ(QuorTimebaseCodeToMs(15), 0);
}

TEST(QuorParser, OptionsGiveSizeAndLanguage)
{
    struct Case {
        const char* name;
        Bytes options;
        std::uint8_t codeType;
        bool valid;
        std::int32_t width, height, language, carrier;
    };
    // An option is two tag letters, a length byte and that many data bytes: here length 2,
    // language 3, carrier 2.
    const Bytes gl{'G', 'L', 2, 3, 2};
    // A malformed option costs the whole graphics track, as with RS of length 3 or GL announcing 2
    // bytes and bringing 1. An unknown tag is stepped over by its length: ZZ with length 1 skips
    // the 9, and the RS after it still gives 10 x 20. A zero width leaves the track valid but
    // without a size.
    const Case cases[] = {
        {"RS", SizeOption(240, 320), 0, true, 240, 320, -1, -1},
        {"GL kept with UTF-8", Join({gl, SizeOption(1, 2)}), 35, true, 1, 2, 3, 2},
        {"GL dropped otherwise", gl, 0, true, -1, -1, -1, -1},
        {"RS of size 3", Bytes{'R', 'S', 3, 0, 1, 0}, 0, false, -1, -1, -1, -1},
        {"GL cut short", Bytes{'G', 'L', 2, 1}, 35, false, -1, -1, -1, -1},
        {"other tags skipped", Join({Bytes{'Z', 'Z', 1, 9}, SizeOption(10, 20)}), 0, true, 10, 20, -1, -1},
        {"a zero size is no size", SizeOption(0, 20), 0, true, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = File({Cnti(0, 0x10), Chunk("MTR", 0, {1}),
                                 TrackWith(Join({DefaultSetup(), PlainSequence()}), {0, c.codeType, 16}, c.options)});
        const Parsed p = Parse(file, 0);
        EXPECT_EQ(HasGraphics(p), c.valid);
        std::int32_t a = -1, b = -1;
        // Resetting both values on failure makes the comparison independent of what the getter
        // leaves in its outputs.
        if (QuorContentGetDisplaySize(*p.content, &a, &b) != 0) {
            a = b = -1;
        }
        if (c.valid) {
            EXPECT_EQ(a, c.width);
            EXPECT_EQ(b, c.height);
            std::int32_t l = -1, r = -1;
            // The return value is not checked, so for rows without a language the getter has to
            // leave the outputs at -1 or set them to it.
            QuorContentGetLanguagePair(*p.content, &l, &r);
            EXPECT_EQ(l, c.language);
            EXPECT_EQ(r, c.carrier);
        }
    }
    const Parsed p = Parse(GraphicsFile(100, SizeOption(8, 9)));
    // The file does have a size, so the -1 comes from the null outputs.
    EXPECT_EQ(QuorContentGetDisplaySize(*p.content, nullptr, nullptr), -1);
}

TEST(QuorParser, ParameterSetsDefaultsAndValidity)
{
    struct Case {
        const char* name;
        Bytes records;
        bool valid;
    };
    // A record is a length byte, the set number and then tag and value pairs. The length counts
    // the set number, so a whole number of pairs makes it odd; {2, 64, 2} has length 2, which ends
    // the walk before set 70 could bring in size 16. Tag 1 is the font kind and tag 2 the font
    // size: a list without tag 1 keeps kind 0xFF and makes the track invalid, as does a size of
    // 16.
    const Case cases[] = {
        {"default list only", Parameters(0, {1, 0, 2, 12}), true},
        {"no default list", Parameters(64, {1, 0, 2, 12}), false},
        {"built-in font kind 0xFF kept", Parameters(0, {2, 12}), false},
        {"default font size 16", Parameters(0, {1, 0, 2, 16}), false},
        {"a set changes the size", Join({Parameters(0, {1, 0, 2, 12}), Parameters(70, {2, 16})}), false},
        {"a set outside 64..127 is ignored", Join({Parameters(0, {1, 0, 2, 12}), Parameters(20, {2, 16})}), true},
        {"an even length ends the walk", Join({Parameters(0, {1, 0, 2, 12}), Bytes{2, 64, 2}, Parameters(70, {2, 16})}), true},
        {"the last default list counts", Join({Parameters(0, {1, 0, 2, 12}), Parameters(0, {2, 16})}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = File({Cnti(0, 0x10), Chunk("MTR", 0, {1}), TrackWith(Join({SetupChunk(c.records), PlainSequence()}))});
        EXPECT_EQ(HasGraphics(Parse(file, 0)), c.valid);
    }
    // Built-in values, then the default list, then the set's own pairs; unknown tags are ignored.
    const Bytes records = Join({Parameters(0, {1, 0, 2, 12, 16, 0x03, 48, 0x92, 99, 1}), Parameters(65, {20, 0x10, 50, 1, 32, 0x09})});
    const Parsed p = Parse(File({Cnti(), TrackWith(Join({SetupChunk(records), PlainSequence()}))}));
    ASSERT_TRUE(HasGraphics(p));
    // The backdrop colour comes from tag 48 of the default list.
    EXPECT_EQ(QuorContentGetBackdropColor(*p.content), 0x92);
    // Sets are indexed from 0 for number 64. The file has no set 64, so this one shows the
    // built-in values overlaid by the default list.
    const std::uint8_t* plain = QuorContentGetParameterSet(*p.content, 0);
    // From the default list come 0 and 12 (tags 1 and 2), 0x03 at index 4 (tag 16) and 0x92 at
    // index 11 (tag 48); tag 99 leaves no trace. The other bytes are built-in values.
    const std::uint8_t expected[] = {0, 12, 0, 0, 0x03, 0xE0, 0, 0, 0xFF, 0xFF, 0xFA, 0x92, 0, 0};
    EXPECT_TRUE(std::equal(expected, expected + 14, plain));
    const std::uint8_t* set65 = QuorContentGetParameterSet(*p.content, 1);
    EXPECT_EQ(set65[kQuorAttrBackColor], 0x10);
    EXPECT_EQ(set65[kQuorAttrTransparency], 1);
    EXPECT_EQ(set65[kQuorAttrCoordinates], 0x09);
    // Set 65 does not mention tag 16, so the text colour is inherited from the default list.
    EXPECT_EQ(set65[kQuorAttrTextColor], 0x03);
    // Numbers 64 to 127 give indexes 0 to 63, so 64 is the first one out of range.
    EXPECT_EQ(QuorContentGetParameterSet(*p.content, 64), nullptr);
    // Setup without a parameter chunk, or no setup at all.
    EXPECT_FALSE(HasGraphics(Parse(File({Cnti(0, 0x10), Chunk("MTR", 0, {1}), TrackWith(Join({Chunk("Gtsu", Chunk("Gxxx", {1})), PlainSequence()}))}), 0)));
    EXPECT_FALSE(HasGraphics(Parse(File({Cnti(0, 0x10), Chunk("MTR", 0, {1}), TrackWith(PlainSequence())}), 0)));
}

TEST(QuorParser, ImageTableKeepsOneEntryPerNumberUpTo128)
{
    const Bytes bitmap{1, 0x01, 0x40, 0x01, 0xFF};
    const Bytes png{0x89, 'P', 'N', 'G'};
    // Bitmap and PNG images share one number space. Both use 5, so the later PNG replaces the
    // bitmap and the table keeps a single entry.
    const Bytes same = Chunk("Gimd", Join({Chunk("Gbm", 5, bitmap), Chunk("Gig", 5, png)}));
    const Parsed p = Parse(File({Cnti(), TrackWith(Join({DefaultSetup(), same, PlainSequence()}))}));
    ASSERT_TRUE(HasGraphics(p));
    EXPECT_EQ(p.content->imageCount, 1);
    QuorImageRef image{};
    ASSERT_TRUE(QuorFindImage(*p.content, 5, image));
    EXPECT_EQ(image.kind, 0);
    EXPECT_EQ(image.size, png.size());
    EXPECT_EQ(Bytes(image.body, image.body + image.size), png);
    EXPECT_FALSE(QuorFindImage(*p.content, 6, image));

    // One image too many discards the whole graphics track, not just the surplus image. The
    // numbers 0 to 128 are all different, so no entry can replace another.
    for (const int count : {128, 129}) {
        SCOPED_TRACE(count);
        Bytes entries;
        for (int n = 0; n < count; ++n) {
            entries = Join({entries, Chunk("Gbm", static_cast<std::uint8_t>(n), bitmap)});
        }
        const Bytes file = File({Cnti(0, 0x10), Chunk("MTR", 0, {1}),
                                 TrackWith(Join({DefaultSetup(), Chunk("Gimd", entries), PlainSequence()}))});
        const Parsed q = Parse(file, 0);
        EXPECT_EQ(HasGraphics(q), count == 128);
    }
}

namespace {

// The header is 4 bytes: a zero, then width and height packed as 12 bits each. For 12 x 12 it is
// 00 00 C0 0C, because 12 << 4 is 0xC0; a width of 255 would put 0x0F in the second byte and 0xF0
// in the third.
Bytes Glyph(std::uint8_t width, std::uint8_t height, const Bytes& rows)
{
    return Join({Bytes{0, static_cast<std::uint8_t>(width >> 4), static_cast<std::uint8_t>((width << 4) | (height >> 8)),
                       height},
                 rows});
}

// The code is stored high byte first in two bytes, followed by the glyph's length as a
// variable-length number, so a reader can step over glyphs it does not want.
Bytes GlyphEntry(std::uint16_t code, const Bytes& glyph)
{
    return Join({Bytes{static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)},
                 Var(static_cast<std::uint32_t>(glyph.size())), glyph});
}

// Unlike the two-byte form, the code has a length of its own in front, since UTF-8 characters
// differ in size.
Bytes Utf8GlyphEntry(const Bytes& code, const Bytes& glyph)
{
    return Join({Var(static_cast<std::uint32_t>(code.size())), code, Var(static_cast<std::uint32_t>(glyph.size())), glyph});
}

// Stores the bytes in the result before parsing, as the content points into them. The score track
// lets a refused font chunk show up as a missing graphics flag.
Parsed FontFile(const Bytes& fontChunk, std::uint8_t codeType = 0)
{
    Parsed p;
    p.file = File({Cnti(0, 0x10), Chunk("MTR", 0, {1}),
                   TrackWith(Join({DefaultSetup(), fontChunk, PlainSequence()}), {0, codeType, 16})});
    p.result = QuorParseContent(*p.content, p.file.data(), std::int64_t(p.file.size()), 0, 7, false, {});
    return p;
}

} // namespace

TEST(QuorParser, UserFontsAndGlyphLookup)
{
    // A row of 12 pixels takes 2 bytes, so 12 rows take 24.
    const Bytes rows(24, 0xAA);
    // The leading 3 is the glyph count. The second glyph has 2 bytes, less than its 4-byte header,
    // and the third has a full header but 4 of its 24 row bytes.
    const Bytes font = Join({Bytes{3}, GlyphEntry(0x8240, Glyph(12, 12, rows)), GlyphEntry(0x41, Bytes{0, 0}),
                             GlyphEntry(0x42, Glyph(12, 12, Bytes(4, 1)))});
    const Parsed p = FontFile(Chunk("Gftd", Join({Chunk2("Ge", 0, 12, font), Chunk2("Gu", 0, 12, Bytes{0})})));
    ASSERT_TRUE(HasGraphics(p));
    // Both kinds of font chunk are present, but with text code 0 just the two-byte one takes an
    // entry.
    EXPECT_EQ(p.content->fontCount, 1);
    QuorGlyph glyph{};
    // The font key joins the two id bytes of the chunk: 0 and 12 make 0x000C.
    ASSERT_EQ(QuorFindGlyph(*p.content, 0x000C, 0x8240, glyph), 0);
    EXPECT_EQ(glyph.width, 12);
    EXPECT_EQ(glyph.height, 12);
    EXPECT_EQ(glyph.bitsSize, 24u);
    EXPECT_EQ(glyph.bits[0], 0xAA);
    EXPECT_EQ(QuorFindGlyph(*p.content, 0x000C, 0x18240, glyph), 0) << "only the low 16 bits count";
    EXPECT_EQ(QuorFindGlyph(*p.content, 0x000C, 0x41, glyph), -1) << "a record shorter than its header";
    ASSERT_EQ(QuorFindGlyph(*p.content, 0x000C, 0x42, glyph), 0);
    EXPECT_EQ(glyph.bitsSize, 4u) << "the drawer checks the rows it needs";
    EXPECT_EQ(QuorFindGlyph(*p.content, 0x000C, 0x43, glyph), -1);
    // An unknown font key gives -2, whereas a known font without a usable glyph gives -1.
    EXPECT_EQ(QuorFindGlyph(*p.content, 0x0010, 0x8240, glyph), -2);

    const Bytes utf8 = Join({Bytes{2}, Utf8GlyphEntry({0xE3, 0x81, 0x82}, Glyph(12, 12, rows)),
                             Utf8GlyphEntry({1, 2, 3, 4, 5}, Glyph(12, 12, rows))});
    const Parsed u = FontFile(Chunk("Gftd", Join({Chunk2("Ge", 0, 12, font), Chunk2("Gu", 0, 12, utf8)})), 35);
    ASSERT_TRUE(HasGraphics(u));
    // The character's UTF-8 bytes E3 81 82 are packed in order into one number.
    EXPECT_EQ(QuorFindGlyph(*u.content, 0x000C, 0xE38182, glyph), 0);
    // With text code 35 the UTF-8 font answers for this key, so the code that the two-byte font
    // holds is not found.
    EXPECT_EQ(QuorFindGlyph(*u.content, 0x000C, 0x8240, glyph), -1);
    // 0x02030405 is what five bytes 1 to 5 would leave if they were shifted through 32 bits, so a
    // lookup that dropped the top byte would match by mistake.
    EXPECT_EQ(QuorFindGlyph(*u.content, 0x000C, 0x02030405, glyph), -1) << "codes of 5 bytes never match";
}

TEST(QuorParser, FontTableLimits)
{
    const Bytes one = Join({Bytes{1}, GlyphEntry(0x41, Glyph(12, 1, Bytes(2, 0)))});
    // The repeated key 0 comes after the loop, so the 20-key case passes just because a
    // replacement needs no free entry; 21 different keys overflow the table and lose the graphics
    // track.
    for (const int keys : {20, 21}) {
        SCOPED_TRACE(keys);
        Bytes subs;
        for (int k = 0; k < keys; ++k) {
            subs = Join({subs, Chunk2("Ge", 0, static_cast<std::uint8_t>(k), one)});
        }
        // A repeated key replaces the earlier one and takes no new entry.
        subs = Join({subs, Chunk2("Ge", 0, 0, one)});
        EXPECT_EQ(HasGraphics(FontFile(Chunk("Gftd", subs))), keys == 20);
    }
    Bytes cut = one;
    cut[0] = 2; // two glyphs announced, one present
    EXPECT_FALSE(HasGraphics(FontFile(Chunk("Gftd", Chunk2("Ge", 0, 12, cut)))));
    // The entry announces 40 glyph bytes and brings 10, so it would run past the chunk.
    Bytes longGlyph = Join({Bytes{1}, Bytes{0, 0x41}, Var(40), Bytes(10, 0)});
    EXPECT_FALSE(HasGraphics(FontFile(Chunk("Gftd", Chunk2("Ge", 0, 12, longGlyph)))));
    // A two-byte glyph count.
    Bytes many{0x80, 0x00};
    // The two count bytes above read as 128, not 0: two-byte numbers start where the one-byte
    // range of 0 to 127 ends. The loop supplies exactly that many glyphs, with codes 0 to 127.
    for (int i = 0; i < 128; ++i) {
        const Bytes entry = GlyphEntry(static_cast<std::uint16_t>(i), Glyph(12, 1, Bytes(2, 0)));
        many.insert(many.end(), entry.begin(), entry.end());
    }
    const Parsed p = FontFile(Chunk("Gftd", Chunk2("Ge", 0, 12, many)));
    ASSERT_TRUE(HasGraphics(p));
    EXPECT_EQ(p.content->fonts[0].glyphCount, 128);
    QuorGlyph glyph{};
    // Code 127 is the last entry, so the lookup has to walk past all the others to reach it.
    EXPECT_EQ(QuorFindGlyph(*p.content, 12, 127, glyph), 0);
}

TEST(QuorParser, SequenceLengthsMakeTheTrackValid)
{
    struct Case {
        const char* name;
        Bytes sequences;
        std::uint32_t longest;
    };
    // A sequence's length is the sum of its waits, and its number is the high nibble of the first
    // argument. In the second row 5 + 10 = 15 and 200 lose to 300. In the third, 10 + 20 = 30
    // counts and the 100 after the four zero bytes does not. Sequence 3 in the last row is
    // ignored, which leaves 10 rather than 100.
    const Case cases[] = {
        {"waits of 0 only", Join({Sequence(0x00, Join({Var(0), Bytes{1}, Var(0)})), Sequence(0x20, {0})}), 0},
        {"longest of three", Join({Sequence(0x00, Join({Var(5), Bytes{1}, Var(10)})), PlainSequence(300),
                                   Sequence(0x20, Join({Var(200), Bytes{1}}))}), 300},
        {"four zero bytes stop it", Sequence(0x10, Join({Var(10), Bytes{1}, Var(20), Bytes{0, 0, 0, 0}, Bytes{1}, Var(100)})), 30},
        {"a later sequence 1 replaces the first", Join({PlainSequence(500), PlainSequence(40)}), 40},
        {"other sequence numbers are passed over", Join({Sequence(0x30, Join({Var(100), Bytes{1}})), PlainSequence(10)}), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed p = Parse(File({Cnti(0, 0x10), Chunk("MTR", 0, {1}), TrackWith(Join({DefaultSetup(), c.sequences}))}), 0);
        // A longest length of 0 makes the whole graphics track invalid.
        EXPECT_EQ(HasGraphics(p), c.longest != 0);
        if (c.longest) {
            EXPECT_EQ(p.content->longestSequence, c.longest);
        }
    }
}

TEST(QuorParser, DurationsSumIn64BitsAndCap)
{
    // 2^16 events each waiting 16511 ticks at 100 ms would wrap 32 bits.
    Bytes events = Var(16511);
    for (int i = 0; i < 5000; ++i) {
        events.push_back(1);
        AppendVarNum(events, 16511);
    }
    const Parsed p = Parse(File({Cnti(), TrackWith(Join({DefaultSetup(), Sequence(0x10, events)}), {0, 0, 24})}));
    ASSERT_TRUE(HasGraphics(p));
    // One wait before the loop and 5000 inside it make 82,571,511 ticks, which still fit in 32
    // bits.
    EXPECT_EQ(p.content->longestSequence, 5001u * 16511u);
    // At 100 ms a tick that is 8,257,151,100 ms, more than 32 bits can hold, so the getter returns
    // the largest signed 32-bit value instead of a wrapped one.
    EXPECT_EQ(QuorContentGetDurationMs(*p.content), 0x7FFFFFFF);
}
