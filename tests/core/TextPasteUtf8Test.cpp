/*
 * Checks the pasting direction of text conversion, from UTF-8 back to the bytes of the current
 * edition's code page. Each test first fixes the edition with a scope object where the result
 * depends on it, then compares bytes as hex text so that a failure can be read. Pictograms travel
 * through UTF-8 as private use code points, and characters the code page has no code for are
 * dropped, not replaced.
 */
#include "core/KelEdition.h"
#include "core/KelTextFromUtf8.h"
#include "core/KelTextString.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelHexText.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextPasteUtf8, PictogramsAndUserCharactersComeBackByteForByte)
{
    KelEditionScope edition(kKelEditionPellinor);
    const char* const texts[] = {
        "\x82\xA0\x1B$G!\x0F"
        "a",
        "\x1B$E!\x0F\x1B$F!\x0F\x1B$O!\x0F\x1B$P!\x0F\x1B$Q!\x0F",
        "\x87\x9F\x88\x40\x88\x9E",
        "plain ASCII",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(KelHexText(text));
        const std::string original = text;
        const std::string utf8 = KelTextString(original).ToUtf8WithPictograms();
        const std::string back = KelUtf8ToTextWithPictograms(utf8);
        // The pictograms come back as their decoded codes, which the edit controls encode again.
        EXPECT_EQ(KelHexText(back), KelHexText(KelTextString(original).DecodePictogramEscapes()));
        // Encoding closes the circle: page G byte 21 went out as U+E001, came back as F9 41, and
        // becomes an escape segment again here.
        EXPECT_EQ(KelHexText(KelTextString(back).EncodePictogramEscapes()), KelHexText(text));
    }
}

TEST(TextPasteUtf8, WhatTheCodePageCannotHoldIsLeftOut)
{
    KelEditionScope edition(kKelEditionPellinor);
    const struct {
        const char* name;
        std::string utf8;
        std::string text;
    } cases[] = {
        {"hiragana a", "\xE3\x81\x82", "\x82\xA0"},
        {"euro sign has no Shift-JIS code",
         "A\xE2\x82\xAC"
         "B",
         "AB"},
        {"a question mark stays", "?", "?"},
        {"truncated sequence", "A\xE3\x81", "A"},
        {"stray continuation byte",
         "A\x81"
         "B",
         "AB"},
        {"first G code point", "\xEE\x80\x81", "\xF9\x41"},
        {"private use outside the pages", "\xEF\x80\x80", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KelHexText(KelUtf8ToTextWithPictograms(c.utf8)), KelHexText(c.text));
    }
}

TEST(TextPasteUtf8, PlainEditionsKeepNoPictogramCodes)
{
    // The same U+E001 that gives F9 41 in the Pellinor edition vanishes here, while its neighbours
    // a and b stay.
    KelEditionScope edition(kKelEditionGeneric);
    EXPECT_EQ(KelUtf8ToTextWithPictograms("a\xEE\x80\x81"
                                          "b"),
              "ab");
    EXPECT_EQ(KelHexText(KelUtf8ToTextWithPictograms("\xC3\xA9")), "E9 "); // é in code page 1252
}

TEST(TextPasteUtf8, JisToShiftJis)
{
    // Two JIS rows share one lead byte: row 2E takes the trail bytes from 9F, row 2F those from
    // 40. The trail skips 7F, so 2F7E ends at 889E, not 889D.
    const struct {
        std::uint16_t jis, sjis;
    } cases[] = {{0x2E21, 0x879F}, {0x2E7E, 0x87FC}, {0x2F21, 0x8840},
                 {0x2F7E, 0x889E}, {0x2422, 0x82A0}, {0x2121, 0x8140}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jis);
        EXPECT_EQ(KelJisToShiftJis(c.jis), c.sjis);
    }
}
