/*
 * Checks which contents types are offered for a document and how a chosen type maps to a list row
 * and back. A stub document answers the queries from plain flags, and Build turns those answers,
 * the current type and the active edition into rows on which both lookups work. The edition comes
 * from a KelEditionScope, which therefore has to exist before Build runs. The last test needs
 * neither, as it asks for text ids by edition and type directly.
 */
#include "content/info/KelContentsTypeOptions.h"

#include "core/KelEdition.h"
#include "resources/strings/KelStrings.h"

#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

namespace {

// Every flag starts false, so a default Document has neither sound nor image limit and a test
// switches on just what its case needs. The flags are independent: a score track without data is
// scoreTrack set while scoreOrAac stays false.
struct Document : KelContentsTypeQuery {
    bool scoreOrAac = false, imageLimit = false, scoreTrack = false, format7 = false, format6 = false,
         setup12 = false, otherFormat = false, audioTrack = false;
    bool HasScoreOrAacData() const override { return scoreOrAac; }
    bool HasImageLimitFlag() const override { return imageLimit; }
    bool HasScoreTrack() const override { return scoreTrack; }
    bool HasScoreTrackFormat7() const override { return format7; }
    bool HasScoreTrackFormat6() const override { return format6; }
    bool HasScoreSetupValue1Or2() const override { return setup12; }
    bool HasFormatType0ScoreTrack() const override { return otherFormat; }
    bool HasAudioTrack() const override { return audioTrack; }
};

std::vector<std::int32_t> Types(const KelContentsTypeOptions& options)
{
    std::vector<std::int32_t> out;
    for (const auto& row : options.GetRows()) {
        out.push_back(row.type);
    }
    return out;
}

// Each offered type comes with a partner 0x10 higher, such as 0x42 and 0x52, except in edition 33,
// where the higher one is left out. In these cases the list is masked exactly where scoreOrAac is
// false.
TEST(ContentsTypeOptions, RowsByDocumentAndEdition)
{
    Document empty;
    Document audio;
    audio.audioTrack = true;
    Document score6;
    score6.scoreOrAac = score6.scoreTrack = score6.format6 = true;
    Document otherFormat;
    otherFormat.scoreOrAac = otherFormat.scoreTrack = otherFormat.otherFormat = true;
    Document plainScore;
    plainScore.scoreOrAac = plainScore.scoreTrack = true;
    Document manyImages;
    manyImages.imageLimit = true;
    Document manyImagesWithScore7;
    manyImagesWithScore7.imageLimit = manyImagesWithScore7.scoreTrack = manyImagesWithScore7.format7 = true;
    // Copied once the flags of plainScore are set. The result has to be the same four types as
    // without the limit, whereas the score track 7 above has no data and still gets the limited
    // list.
    Document manyImagesWithScoreData = plainScore;
    manyImagesWithScoreData.imageLimit = true;

    struct Case {
        const char* name;
        const Document* document;
        std::int32_t edition;
        std::int32_t current;
        std::vector<std::int32_t> types;
        bool masked;
    } cases[] = {
        {"no sound, no audio track", &empty, 16, 0x44, {0x42, 0x52}, true},
        {"no sound, no audio track, ARVO", &empty, 33, 0x44, {0x42}, true},
        {"audio track only", &audio, 34, 0x40, {0x41, 0x51}, true},
        {"score track 6, ARVO", &score6, 33, 0x45, {0x45}, false},
        {"score track 6", &score6, 35, 0x45, {0x45, 0x55}, false},
        {"other format without setup", &otherFormat, 48, 0x40, {0x41, 0x51}, false},
        {"plain score", &plainScore, 64, 0x40, {0x40, 0x41, 0x50, 0x51}, false},
        {"plain score, ARVO", &plainScore, 33, 0x40, {0x40, 0x41}, false},
        {"image limit without score", &manyImages, 16, 0x40, {0x49, 0x59}, true},
        {"image limit, ARVO", &manyImages, 33, 0x40, {0x49}, true},
        {"image limit, empty score track 7", &manyImagesWithScore7, 34, 0x40, {0x49, 0x59}, true},
        {"image limit does not apply to a score with data",
         &manyImagesWithScoreData,
         16,
         0x40,
         {0x40, 0x41, 0x50, 0x51},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before Build, which picks the rows for the edition in force. Scope and options
        // are new for each case, so nothing carries over.
        KelEditionScope scope(c.edition);
        KelContentsTypeOptions options;
        options.Build(*c.document, c.current);
        EXPECT_EQ(Types(options), c.types);
        EXPECT_EQ(options.IsMasked(), c.masked);
        for (std::size_t i = 0; i < options.GetRows().size(); ++i) {
            EXPECT_EQ(options.GetRows()[i].position, static_cast<std::int32_t>(i));
            EXPECT_TRUE(KelHasString(static_cast<std::uint32_t>(options.GetRows()[i].textId)));
        }
    }
}

// In a masked list the row decides the high hex digit and the low one stays that of the type given
// to Build. With 0x44, row 1 answers 0x54, even after a lookup of 0x57, which finds row 1 by its
// high digit alone. Indices outside the rows, here 2 and -1, give -1.
TEST(ContentsTypeOptions, MaskedSelectionKeepsTheSoundVariant)
{
    KelEditionScope scope(kKelEditionGeneric);
    Document empty;
    KelContentsTypeOptions options;
    options.Build(empty, 0x44);
    EXPECT_EQ(options.IndexOfType(0x44), 0);
    EXPECT_EQ(options.IndexOfType(0x57), 1);
    EXPECT_EQ(options.TypeAtIndex(1), 0x54);
    EXPECT_EQ(options.TypeAtIndex(0), 0x44);
    EXPECT_EQ(options.TypeAtIndex(2), -1);
    EXPECT_EQ(options.TypeAtIndex(-1), -1);
}

// Without the mask the whole type has to match: the rows are 0x40, 0x41, 0x50 and 0x51, so 0x50 is
// at index 2.
TEST(ContentsTypeOptions, UnmaskedLookupsAndAnEmptyList)
{
    KelEditionScope scope(kKelEditionGeneric);
    Document plainScore;
    plainScore.scoreOrAac = plainScore.scoreTrack = true;
    KelContentsTypeOptions options;
    options.Build(plainScore, 0x43);
    EXPECT_EQ(options.IndexOfType(0x50), 2);
    EXPECT_EQ(options.IndexOfType(0x47), 0); // not offered: the first row
    EXPECT_EQ(options.TypeAtIndex(3), 0x51);

    // Never built, so there is no first row to fall back on and the lookup answers -1 instead of
    // 0.
    KelContentsTypeOptions none;
    EXPECT_EQ(none.IndexOfType(0x40), -1);
    EXPECT_EQ(none.TypeAtIndex(0), -1);
}

// The leading words depend on the edition for types from 0x40, "Display contents" in 16 and 33 but
// "Karaoke" in 34 and 35, while the types from 0x50 tried here say "Commercial" in both 16 and 34.
// Some types have no description of their own and show just the leading words and the hex value,
// as 0x4F does in 33.
TEST(ContentsTypeOptions, TextsFollowTheEditionsTable)
{
    struct Case {
        std::int32_t edition, type;
        const char* text;
    } cases[] = {
        {16, 0x40, "Display contents TQ-1 Melody(FM4)+Graphics (0x40)"},
        {33, 0x4F, "Display contents (0x4f)"},
        {16, 0x58, "Commercial ZU-5 Melody contents FM32 WT32 (0x58)"},
        {34, 0x40, "Karaoke TQ-1 Melody contents (0x40)"},
        {34, 0x43, "Karaoke TQ-3 Melody contents FM32 (0x43)"},
        {35, 0x45, "Karaoke (0x45)"},
        {34, 0x46, "Karaoke (0x46)"},
        {34, 0x53, "Commercial TQ-3 Melody Contents FM 32 mode (0x53)"},
        {34, 0x54, "Commercial ZU-5 Melody contents FM16 WT16 ST2 (0x54)"},
        {34, 0x5F, "Commercial (0x5f)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(KelLoadString(KelContentsTypeTextId(c.edition, c.type), KelLanguage::English), c.text);
    }
    // 0x60 and 0x3F lie just outside the range 0x40 to 0x5F and get the id 0, meaning no text.
    EXPECT_EQ(KelContentsTypeTextId(16, 0x60), 0u);
    EXPECT_EQ(KelContentsTypeTextId(16, 0x3F), 0u);
}

} // namespace
