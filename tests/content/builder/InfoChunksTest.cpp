/*
 * Checks the CNTI and OPDA bodies that the builder makes from a KelContentsInfo and a
 * QuorInfoSources. The CNTI body is compared byte by byte. The OPDA body is taken apart again by
 * SubChunks, Fields and Field, so a test can ask for one tagged field without depending on what
 * stands around it. Building also writes to the KelContentsInfo, where fresh integrity tags
 * replace the option texts, so those texts are read after the build. The last test checks the tag
 * maker on its own.
 */
#include "content/builder/QuorChunks.h"
#include "content/builder/QuorInfoChunks.h"
#include "content/builder/QuorIntegrityTag.h"
#include "content/builder/QuorTextConvert.h"
#include "core/KelEdition.h"
#include "sound/KelAacData.h"

#include "tests/support/AdtsFrames.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The sub-chunks of an "OPDA" body by identifier.
std::map<std::string, Bytes> SubChunks(const Bytes& body)
{
    std::map<std::string, Bytes> out;
    std::size_t pos = 0;
    // A header takes eight bytes, an identifier and a big-endian size that counts the body alone:
    // with 3 body bytes at 0 the next header is at 11. A leftover shorter than a header ends the
    // loop and fails the check after it.
    while (pos + 8 <= body.size()) {
        const std::string id(body.begin() + static_cast<long>(pos), body.begin() + static_cast<long>(pos) + 4);
        const std::uint32_t size = QuorReadU32(&body[pos + 4]);
        EXPECT_LE(pos + 8 + size, body.size());
        out[id] = Bytes(body.begin() + static_cast<long>(pos) + 8,
                        body.begin() + static_cast<long>(pos + 8 + size));
        pos += 8 + size;
    }
    EXPECT_EQ(pos, body.size());
    return out;
}

// The tagged fields of a "Dch" body in order.
std::vector<std::pair<std::string, Bytes>> Fields(const Bytes& dch)
{
    std::vector<std::pair<std::string, Bytes>> out;
    std::size_t pos = 0;
    // The header here is four bytes, a two-character tag and a 16-bit size. A vector keeps the
    // order and repeated tags, which a map would lose.
    while (pos + 4 <= dch.size()) {
        const std::uint16_t size = QuorReadU16(&dch[pos + 2]);
        out.emplace_back(std::string(dch.begin() + static_cast<long>(pos), dch.begin() + static_cast<long>(pos) + 2),
                         Bytes(dch.begin() + static_cast<long>(pos) + 4,
                               dch.begin() + static_cast<long>(pos) + 4 + size));
        pos += 4 + size;
    }
    EXPECT_EQ(pos, dch.size());
    return out;
}

// Returns a copy of the first field with the tag. A missing sub-chunk and a missing tag both give
// nullopt, so checks for an absent field also hold for an empty body.
std::optional<Bytes> Field(const Bytes& opda, const std::string& sub, const std::string& tag)
{
    const auto subs = SubChunks(opda);
    const auto it = subs.find(sub);
    if (it == subs.end()) {
        return std::nullopt;
    }
    for (const auto& [name, value] : Fields(it->second)) {
        if (name == tag) {
            return value;
        }
    }
    return std::nullopt;
}

// The fourth byte tells the Dch sub-chunks apart: the title test finds its text under 0x23, while
// ES, AV, RF, AI, LC, A0 and A1 are looked up under 0xFF.
const std::string kRaw = std::string("Dch") + '\xFF';

void SetFlags(KelContentsInfo& info, const Bytes& flags)
{
    info.optionFlags.Assign(flags.data(), static_cast<int>(flags.size()));
}

// The bytes are contents class, contents type, code type, copy status and copy count. Target 3
// gets code type 1 in place of the document's 0x23, and the song title adds nothing to the body.
TEST(InfoChunks, CntiForTargetThreeIsFiveBytesWithCodeTypeOne)
{
    KelContentsInfo info;
    info.contentsClass = 2;
    info.contentsType = 0x45;
    info.codeType = 0x23;
    info.copyStatus = 0xF9;
    info.copyCount = 3;
    info.songTitle = "Title";
    QuorInfoSources sources;
    sources.target = 3;
    EXPECT_EQ(BuildCntiBody(info, sources), (Bytes{2, 0x45, 1, 0xF9, 3}));
    sources.graphicsOff = true;
    sources.devContentsClass = true;
    EXPECT_EQ(BuildCntiBody(info, sources), (Bytes{0, 0x35, 1, 0xF9, 3}));
    sources.target = 1;
    EXPECT_EQ(BuildCntiBody(info, sources)[2], 0x23);
}

// For Arvo the status 0xFA comes out with its lowest bit set too, as 0xFB. Pellinor writes the
// same status unchanged.
TEST(InfoChunks, ArvoCopyStatusForbidsTransferWhenSaveIsForbidden)
{
    KelContentsInfo info;
    info.copyStatus = 0xFA;
    QuorInfoSources sources;
    sources.edition = kKelEditionArvo;
    EXPECT_EQ(BuildCntiBody(info, sources)[3], 0xFB);
    sources.edition = kKelEditionPellinor;
    EXPECT_EQ(BuildCntiBody(info, sources)[3], 0xFA);
}

// The tag fields go in as ZZ, L2, M2 and come out as M2, L2, ZZ. The extra fields, the vendor and
// the two option texts follow them.
TEST(InfoChunks, CntiOptionFieldsForTargetTwoKeepTheirOrder)
{
    KelContentsInfo info;
    info.codeType = 0x01;
    info.tagFields.push_back(std::make_unique<KelTagField>(KelMakeTag("ZZ"), "z", 1));
    info.tagFields.push_back(std::make_unique<KelTagField>(KelMakeTag("L2"), "l", 1));
    info.tagFields.push_back(std::make_unique<KelTagField>(KelMakeTag("M2"), "m", 1));
    info.extraTagFields.push_back(std::make_unique<KelTagField>(KelMakeTag("EX"), "e", 1));
    info.vendor = "V";
    info.optionTexts[0] = "a0";
    QuorInfoSources sources;
    sources.target = 2;
    const Bytes chunk = {1, 2, 3};
    sources.firstGraphicsChunk = chunk;
    const Bytes body = BuildCntiBody(info, sources);
    const std::string options(body.begin() + 5, body.end());
    // A0 keeps the given text because there is no score chunk, while A1 is made from the graphics
    // chunk. The expected string must be put together after the build, which fills optionTexts[1].
    EXPECT_EQ(options, "M2:m,L2:l,ZZ:z,EX:e,VN:V,A0:a0,A1:" + info.optionTexts[1] + ",");
    EXPECT_TRUE(VerifyQuorIntegrityTag(info.optionTexts[1], chunk));
}

// A comma and a backslash each get a backslash in front, so five characters become seven.
TEST(InfoChunks, TitleIsEscapedBeforeConversion)
{
    KelContentsInfo info;
    info.codeType = kQuorCodeTypeUtf8;
    info.songTitle = "A,B\\C";
    const Bytes body = BuildOpdaBody(info, QuorInfoSources{});
    const auto title = Field(body, std::string("Dch") + '\x23', "ST");
    ASSERT_TRUE(title);
    EXPECT_EQ(std::string(title->begin(), title->end()), "A\\,B\\\\C");
}

// Korean writes no edit status, so nothing is left to store and the body has no bytes at all, not
// even an empty sub-chunk. Pellinor would write ES, but copy status 0x04 suppresses it.
TEST(InfoChunks, OpdaIsEmptyWithNothingToSay)
{
    KelContentsInfo info;
    info.codeType = 0x01;
    QuorInfoSources sources;
    sources.edition = kKelEditionKorean;
    EXPECT_TRUE(BuildOpdaBody(info, sources).empty());
    info.copyStatus = 0x04;
    sources.edition = kKelEditionPellinor;
    EXPECT_TRUE(BuildOpdaBody(info, sources).empty()) << "copy status forbidding editing drops ES";
}

// Edit status 0x07 is 111 in binary. Arvo clears the middle bit and writes 0x05, while Pellinor
// and Zandrel write it as it is.
TEST(InfoChunks, EditStatusByEdition)
{
    struct Case {
        std::int32_t edition;
        std::optional<std::uint8_t> es;
        bool av;
    };
    const Case cases[] = {
        {kKelEditionKorean, std::nullopt, false}, {kKelEditionChinese, std::nullopt, false},
        {kKelEditionGeneric, std::nullopt, false}, {kKelEditionArvo, 0x05, true},
        {kKelEditionPellinor, 0x07, false},        {kKelEditionZandrel, 0x07, false},
    };
    for (const Case& c : cases) {
        KelContentsInfo info;
        info.codeType = 0x01;
        info.editStatus = 0x07;
        info.dataType = 9;
        QuorInfoSources sources;
        sources.edition = c.edition;
        const Bytes body = BuildOpdaBody(info, sources);
        const auto es = Field(body, kRaw, "ES");
        EXPECT_EQ(es.has_value(), c.es.has_value()) << c.edition;
        if (es && c.es) {
            EXPECT_EQ(*es, Bytes{*c.es}) << c.edition;
        }
        EXPECT_EQ(Field(body, kRaw, "AV").has_value(), c.av) << c.edition;
    }
}

TEST(InfoChunks, OptionFlagsFollowTheDocument)
{
    KelContentsInfo info;
    info.codeType = 0x01;
    // From FF 00 FF, byte 0 loses its low three bits (F8), byte 1 gains bit 0 because graphics are
    // on (01), byte 2 loses bit 0 for want of a master track (FE), and a fourth byte is added for
    // the AAC bit.
    SetFlags(info, {0xFF, 0x00, 0xFF});
    QuorInfoSources sources;
    sources.edition = kKelEditionKorean;
    const auto rf = Field(BuildOpdaBody(info, sources), kRaw, "RF");
    ASSERT_TRUE(rf);
    EXPECT_EQ(*rf, (Bytes{0xF8, 0x01, 0xFE, 0x00})) << "no notes, no AAC, no master track";
    EXPECT_FALSE(Field(BuildOpdaBody(info, sources), kRaw, "AI"));

    sources.hasNormalNotes = true;
    sources.hasXvEvent = true;
    sources.scoreOptionFlags = 0x02;
    sources.graphicsOff = true;
    sources.hasMasterTrack = true;
    // The stored bits are now reversed, so the set ones must come from the sources: 0x01 for
    // normal notes plus 0x04 for the XV event give 0x05, and byte 1 loses bit 0 because graphics
    // are off.
    SetFlags(info, {0, 0xFF, 0});
    EXPECT_EQ(UpdateOptionFlags(info.optionFlags, sources), (Bytes{0x05, 0xFE, 0x01, 0x00}));
    // A master track that is left out counts as none, although hasMasterTrack is still true.
    sources.masterLeftOut = true;
    EXPECT_EQ(UpdateOptionFlags(info.optionFlags, sources)[2], 0x00);
}

// The test above gets bit 0x04 for Korean with score option flags 0x02. Without such flags the
// edition decides.
TEST(InfoChunks, XvBitWithoutScoreOptionsStaysOnlyInGenericAndChinese)
{
    struct Case {
        std::int32_t edition;
        std::uint8_t bit;
    };
    for (const Case c : {Case{kKelEditionGeneric, 0x04}, Case{kKelEditionChinese, 0x04},
                         Case{kKelEditionArvo, 0x00}, Case{kKelEditionKorean, 0x00}}) {
        KelContentsInfo info;
        SetFlags(info, {0x04, 0, 0});
        QuorInfoSources sources;
        sources.edition = c.edition;
        sources.hasXvEvent = true;
        EXPECT_EQ(UpdateOptionFlags(info.optionFlags, sources)[0] & 0x04, c.bit) << c.edition;
    }
}

// Two bytes give an empty result, and eleven reach RF untouched. Byte 3 of the eleven holds 3 and
// there is no AAC data, so an update would have turned it into 2.
TEST(InfoChunks, FlagStringsOutsideThreeToTenBytes)
{
    QuorInfoSources sources;
    KelContentsInfo info;
    SetFlags(info, {1, 2});
    EXPECT_TRUE(UpdateOptionFlags(info.optionFlags, sources).empty());
    const Bytes eleven = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    SetFlags(info, eleven);
    info.codeType = 0x01;
    const auto rf = Field(BuildOpdaBody(info, sources), kRaw, "RF");
    ASSERT_TRUE(rf);
    EXPECT_EQ(*rf, eleven);
}

TEST(InfoChunks, AacGivesAiAndStretchesKindFiveItems)
{
    KelAacData aac;
    ASSERT_TRUE(aac.SetData(MakeAdtsFrames(4, 4, 2, 50)));
    aac.SetFileOffset(0x1234);
    KelContentsInfo info;
    info.codeType = 0x01;
    SetFlags(info, {0, 0, 0});
    // Both items hold the words 0, 10 and 11 and differ in kind alone. For kind 5 the last word
    // becomes 10 plus the play length, while kind 6 keeps 11.
    for (std::uint32_t kind : {5u, 6u}) {
        auto item = std::make_unique<KelChunkBuffer>();
        item->SetType(kind);
        Bytes words(12, 0);
        QuorPutU32(&words[4], 10);
        QuorPutU32(&words[8], 11);
        item->GetBytes().Assign(words.data(), 12);
        info.dataItems.push_back(std::move(item));
    }
    QuorInfoSources sources;
    sources.aac = &aac;
    // At one millisecond per tick the play length can be added below without conversion.
    sources.aacMsPerTick = 1;
    const Bytes body = BuildOpdaBody(info, sources);
    const auto ai = Field(body, kRaw, "AI");
    ASSERT_TRUE(ai);
    ASSERT_EQ(ai->size(), 11u);
    EXPECT_EQ(QuorReadU32(&(*ai)[1]), 0x1234u);
    EXPECT_EQ(QuorReadU32(&(*ai)[5]), aac.GetBytes().size());
    // The three flag bytes have grown to four, and bit 0 of the new one marks the AAC data.
    EXPECT_EQ(Field(body, kRaw, "RF")->at(3) & 1, 1);
    const auto subs = SubChunks(body);
    const Bytes& five = subs.at(std::string("Pro") + '\x05');
    const Bytes& six = subs.at(std::string("Pro") + '\x06');
    EXPECT_EQ(QuorReadU32(&five[8]), 10 + aac.GetPlayLength());
    EXPECT_EQ(QuorReadU32(&six[8]), 11u);
}

// The bytes 0 and 5 are the language and region that the next test lists for Zandrel. Comparing
// the optional itself also fails when LC is missing.
TEST(InfoChunks, LanguageCodeOnlyForUnicodeCodeTypes)
{
    KelContentsInfo info;
    info.codeType = kQuorCodeTypeUtf8;
    QuorInfoSources sources;
    sources.edition = kKelEditionZandrel;
    sources.language = QuorLanguageValue(kKelEditionZandrel, 932);
    EXPECT_EQ(Field(BuildOpdaBody(info, sources), kRaw, "LC"), (Bytes{0, 5}));
    info.codeType = 0x01;
    EXPECT_FALSE(Field(BuildOpdaBody(info, sources), kRaw, "LC"));
}

// The region follows from the edition alone. Code page 932 gives language 0 in its three rows, but
// the regions there are 2, 5 and 1.
TEST(InfoChunks, LanguageAndRegionByEdition)
{
    struct Case {
        std::int32_t edition;
        int codePage;
        std::uint8_t language;
        std::uint8_t region;
    };
    const Case cases[] = {
        {kKelEditionGeneric, 1252, 1, 0}, {kKelEditionChinese, 936, 3, 0}, {kKelEditionArvo, 932, 0, 2},
        {kKelEditionZandrel, 932, 0, 5},  {kKelEditionKorean, 949, 2, 0},  {kKelEditionPellinor, 932, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuorLanguageByte(QuorLanguageValue(c.edition, c.codePage)), c.language) << c.edition;
        EXPECT_EQ(QuorRegionByte(c.edition), c.region) << c.edition;
    }
}

// A supplied chunk replaces the stored text: the new tag goes both into the field and back into
// info. Without a chunk, as in the second half, "old" is written as it stands.
TEST(InfoChunks, TagsAreMadeFromTheChunksAndKept)
{
    KelContentsInfo info;
    info.codeType = 0x01;
    info.optionTexts[0] = "old";
    const Bytes score = {'M', 'T', 'R', 5, 0, 0, 0, 1, 9};
    const Bytes graphics = {'G', 'T', 'R', 1, 0, 0, 0, 1, 7};
    QuorInfoSources sources;
    sources.playMode = 2;
    sources.firstScoreChunk = score;
    sources.firstGraphicsChunk = graphics;
    const Bytes body = BuildOpdaBody(info, sources);
    const auto a0 = Field(body, kRaw, "A0");
    const auto a1 = Field(body, kRaw, "A1");
    ASSERT_TRUE(a0 && a1);
    EXPECT_EQ(std::string(a0->begin(), a0->end()), info.optionTexts[0]);
    EXPECT_EQ(std::string(a1->begin(), a1->end()), info.optionTexts[1]);
    EXPECT_EQ(info.optionTexts[0].substr(0, 4), "Vs!%");
    EXPECT_TRUE(VerifyQuorIntegrityTag(info.optionTexts[0], score));
    EXPECT_FALSE(VerifyQuorIntegrityTag(info.optionTexts[0], graphics));

    KelContentsInfo plain;
    plain.codeType = 0x01;
    plain.optionTexts[0] = "old";
    const auto kept = Field(BuildOpdaBody(plain, QuorInfoSources{}), kRaw, "A0");
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(kept->begin(), kept->end()), "old");
}

TEST(IntegrityTag, TagsArePrintableAndFollowTheLastByte)
{
    // A changed last byte changes the tag; commas and backslashes come escaped.
    Bytes chunk = {'G', 'T', 'R', 0, 0, 0, 0, 2, 1, 0};
    int escaped = 0;
    for (int b = 0; b < 256; ++b) {
        chunk.back() = static_cast<std::uint8_t>(b);
        const std::string tag = MakeQuorIntegrityTag(chunk, 0);
        ASSERT_GE(tag.size(), 6u);
        EXPECT_EQ(tag.substr(0, 4), "Vu!%");
        for (const char c : tag) {
            EXPECT_TRUE(c > 0x20 && c < 0x7F);
        }
        // Unescaped, a tag has six characters, the four of the prefix and two more, so a longer
        // one contains an escape.
        escaped += tag.size() > 6 ? 1 : 0;
        EXPECT_TRUE(VerifyQuorIntegrityTag(tag, chunk));
        Bytes other = chunk;
        // For b = 255 the cast wraps the sum to 0, which is still a different byte.
        other.back() = static_cast<std::uint8_t>(b + 1);
        EXPECT_NE(tag, MakeQuorIntegrityTag(other, 0));
    }
    EXPECT_GT(escaped, 0) << "the cases should meet an escaped character";
}

} // namespace
