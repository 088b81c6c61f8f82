/*
 * These tests check how a face name or character set leads to a family of font files, when a
 * family counts as installed, and how a character code is turned into the code a given font file
 * uses. Families are compared by address, so both lookups must hand out the same objects. No real
 * font is needed: file existence is answered by a set in memory, and the code conversion uses
 * faces with an empty path.
 */
#include "platform/KelFaceCache.h"
#include "platform/KelFontFaces.h"

#include <gtest/gtest.h>

#include <set>

TEST(FontFaces, NamedFacesMapToTheirFamilies)
{
    const KelFaceFamily& japanese = KelResolveFaceFamily("", kKelCharSetShiftJis);
    const KelFaceFamily& korean = KelResolveFaceFamily("", kKelCharSetHangul);
    const KelFaceFamily& chinese = KelResolveFaceFamily("", kKelCharSetGb2312);
    const KelFaceFamily& western = KelResolveFaceFamily("", 0);
    const struct {
        const char* name;
        const KelFaceFamily* family;
    } cases[] = {
        {"MS GOTHIC", &japanese},  {"ms mincho", &japanese},   {"BatangChe", &korean},
        {"DOTUMCHE", &korean},     {"NSimSun", &chinese},      {"SimHei", &chinese},
        {"Courier New", &western}, {"MS Sans Serif", nullptr}, {"", nullptr},
        {"MS GOTHIC ", nullptr},
    };
    // Case is ignored but the rest must match exactly: the trailing space in "MS GOTHIC " is
    // enough for no match. Unknown and empty names give null, not a default family.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KelFaceFamilyOfName(c.name), c.family);
    }
    const KelFaceFamily* widest = KelFaceFamilyOfName("Arial Unicode MS");
    ASSERT_NE(widest, nullptr);
    EXPECT_EQ(widest->codePage, kKelFaceCodePageUnicode);
    EXPECT_TRUE(widest->bitmaps.empty());
    EXPECT_GE(widest->outlines.size(), 2u);
}

TEST(FontFaces, AFamilyIsInstalledWhenAnyOfItsFilesExists)
{
    const KelFaceFamily& japanese = KelResolveFaceFamily("", kKelCharSetShiftJis);
    std::set<std::string> files;
    // Captures the set by reference, so later changes to it are seen by the same function.
    const KelFileExists exists = [&](const std::string& path) { return files.count(path) != 0; };
    EXPECT_FALSE(KelFaceFamilyInstalled(japanese, exists));
    files.insert(japanese.bitmaps.back().path);
    EXPECT_TRUE(KelFaceFamilyInstalled(japanese, exists));
    // The assignment drops the bitmap file added before, so the outline file alone must be enough.
    files = {japanese.outlines.front()};
    EXPECT_TRUE(KelFaceFamilyInstalled(japanese, exists));
    EXPECT_FALSE(KelFaceFamilyInstalled(KelResolveFaceFamily("", kKelCharSetHangul), exists));
    EXPECT_FALSE(KelFontFileExists("/nonexistent/font.ttf"));
}

TEST(FontFaces, CharacterCodesInEachFacesOwnOrder)
{
    const KelFaceFile jis{"", KelFaceEncoding::Jis0208, 12, true};
    const KelFaceFile jisRoman{"", KelFaceEncoding::Jis0201, 12, false};
    const KelFaceFile ksc{"", KelFaceEncoding::Ksc5601, 12, true};
    const KelFaceFile unicode{"", KelFaceEncoding::Unicode, 0, true};
    // A result of 0 means the face has no such character. Shift-JIS 82A0 and U+3042 are the same
    // kana, so both lead to 2422. For Korean, 8080 is taken off the two bytes: B0A1 becomes 3021,
    // while 8141 has a second byte below A1 and gives 0.
    const struct {
        const char* name;
        const KelFaceFile* face;
        int codePage;
        std::uint32_t code;
        std::uint32_t expected;
    } cases[] = {
        {"shift-jis into jis", &jis, 932, 0x82A0, 0x2422},
        {"code point into jis", &jis, kKelFaceCodePageUnicode, 0x3042, 0x2422},
        {"code point jis lacks", &jis, kKelFaceCodePageUnicode, 0xAC00, 0},
        {"single byte is no jis x 0208 code", &jis, 932, 0x41, 0},
        {"half-width kana byte", &jisRoman, 932, 0xB1, 0xB1},
        {"half-width kana from its code point", &jisRoman, kKelFaceCodePageUnicode, 0xFF71, 0xB1},
        {"hangul", &ksc, 949, 0xB0A1, 0x3021},
        {"hangul from its code point", &ksc, kKelFaceCodePageUnicode, 0xAC00, 0x3021},
        {"ksc needs both bytes from a1", &ksc, 949, 0x8141, 0},
        {"shift-jis into unicode", &unicode, 932, 0x82A0, 0x3042},
        {"code point stays", &unicode, kKelFaceCodePageUnicode, 0x4E2D, 0x4E2D},
        {"gb2312", &unicode, 936, 0xD6D0, 0x4E2D},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KelFaceCharCode(*c.face, c.codePage, c.code), c.expected);
    }
}
