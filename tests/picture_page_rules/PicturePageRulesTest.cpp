// What the picture pages decide without a window: the number a designation leaves (renumbered as the
// events are, or gone), the rectangle's OK, the tiles' range refusal, the bitmap text's font, length and
// cut.
#include "core/KelEdition.h"
#include "core/font/KelDesktopFaces.h"
#include "graphics/KelBitmapTextEvent.h"
#include "pages/picturerules/KelBitmapTextRules.h"
#include "pages/picturerules/KelDesignationRules.h"
#include "pages/picturerules/KelPictureFieldRules.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Short names for the table rows below. Images and bitmaps are numbered separately, so a number
// means something only together with its kind.
constexpr int kImage = KelObjectRow::kImage;
constexpr int kBitmap = KelObjectRow::kBitmap;

// The dialog moved image 7 to 0, deleted bitmap 9 and moved bitmap 4 to 7.
const std::vector<KelObjectRenumbering> kRenumbering = {
    {kImage, 7, 0},
    {kBitmap, 9, -1},
    {kBitmap, 4, 7},
};

// The list is applied once and not chained, and an entry counts only for its own kind. Bitmap 7
// stays 7 although image 7 moved to 0. A page without a designation, -1, passes through unchanged.
TEST(DesignationRules, APageNumberFollowsTheRenumberingOfItsKind)
{
    struct Case {
        int kind;
        std::int32_t number;
        std::int32_t after;
    };
    const Case cases[] = {
        {kBitmap, 4, 7},              // renumbered: 7 is the same object now
        {kBitmap, 7, 7},              // the track had no bitmap 7 before: nothing moved it
        {kBitmap, 9, kKelObjectGone}, // deleted: no number would show it
        {kImage, 7, 0},
        {kImage, 4, 4}, // the renumbering of bitmap 4 is not the image's
        {kBitmap, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KelFollowRenumbering(kRenumbering, c.kind, c.number), c.after) << c.kind << " " << c.number;
    }
}

// A number the dialog returns is taken as it is, for it already follows the new numbering. When
// nothing is returned, the page's old number is renumbered, as 4 becomes 7, and the preview is
// emptied with -1.
TEST(DesignationRules, AChosenObjectIsTakenAndNoneKeepsTheRenumberedNumberWithAnEmptyPreview)
{
    struct Case {
        std::int32_t page;
        std::optional<std::int32_t> returned;
        KelDesignationOutcome outcome;
        bool ok;
    };
    const Case cases[] = {
        {-1, 5, {5, 5}, true},
        {4, 3, {3, 3}, true},
        {4, std::nullopt, {7, -1}, true},
        {-1, std::nullopt, {-1, -1}, false},
        // Gone: OK stays on, and leaving the page reports the deleted bitmap.
        {9, std::nullopt, {kKelObjectGone, -1}, true},
    };
    for (const Case& c : cases) {
        const KelDesignationOutcome outcome =
            KelDesignationReturned(c.page, c.returned, kRenumbering, kBitmap);
        EXPECT_EQ(outcome.number, c.outcome.number) << c.page;
        EXPECT_EQ(outcome.shown, c.outcome.shown) << c.page;
        // Only -1 switches OK off. A number marked as gone still allows it.
        EXPECT_EQ(KelDesignationAllowsOk(outcome.number), c.ok) << c.page;
    }
}

// Bitmaps and images use different modes and message ids, so mixing up the two designations would
// show here.
TEST(DesignationRules, EachKindHasItsModeAndMessages)
{
    EXPECT_EQ(KelBitmapDesignation().mode, KelObjectRegistration::kModeBitmapDesignation);
    EXPECT_EQ(KelBitmapDesignation().underwayId, 25001u);
    EXPECT_EQ(KelBitmapDesignation().goneId, 25000u);
    EXPECT_EQ(KelImageDesignation().mode, KelObjectRegistration::kModeImageDesignation);
    EXPECT_EQ(KelImageDesignation().underwayId, 25021u);
    EXPECT_EQ(KelImageDesignation().goneId, 25019u);
}

// The rule works on the raw field text. An empty field or one that is no number counts like zero
// and switches OK off; an upper limit plays no part at this point.
TEST(PictureFieldRules, TheRectangleOkWantsBothSidesNonZero)
{
    struct Case {
        const char* width;
        const char* height;
        bool ok;
    };
    const Case cases[] = {
        {"40", "30", true}, {"0", "30", false}, {"", "30", false},
        {"40", "", false},  {"500", "1", true}, // too wide still reads as a number; leaving the page clamps
                                                // it
        {"x", "5", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KelRectangleSizeAllowsOk(c.width, c.height), c.ok) << c.width << " x " << c.height;
    }
}

// The texts come in the order display time, lifetime, X, Y, and the first bad one is reported. In
// the fifth row both lifetime and X are out of range, and lifetime is named. The result is -1 when
// all four pass, and an empty text is refused like a number out of range.
TEST(PictureFieldRules, TheTilesRefuseTheFirstFieldOutsideItsRange)
{
    using Texts = std::array<std::string, 4>;
    struct Case {
        Texts texts;
        int refused;
    };
    const Case cases[] = {
        {{"0", "0", "-2048", "2047"}, -1},
        {{"2147483647", "1651100", "0", "0"}, -1},
        {{"0", "0", "3000", "0"}, static_cast<int>(KelTileField::X)},
        {{"0", "0", "0", "-2049"}, static_cast<int>(KelTileField::Y)},
        {{"0", "1651101", "3000", "0"}, static_cast<int>(KelTileField::Lifetime)},
        {{"2147483648", "0", "0", "0"}, static_cast<int>(KelTileField::DisplayTime)},
        {{"", "0", "0", "0"}, static_cast<int>(KelTileField::DisplayTime)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KelFirstTileFieldOutOfRange(c.texts), c.refused) << c.texts[0] << " " << c.texts[2];
    }
}

// The size is held between 2 and the limit for the display width: 300 points give 120 on a width
// of 120, but 254 on a width of 500. A single point is raised to 2, and 16 fits as it is.
TEST(BitmapTextRules, TheChoiceGivesASizeTheDisplayTakesAndBoldAtSevenHundred)
{
    struct Case {
        int points;
        bool bold;
        int displayWidth;
        int size;
    };
    const Case cases[] = {
        {300, false, 120, 120},
        {300, true, 500, 254},
        {1, false, 500, 2},
        {16, true, 121, 16},
    };
    for (const Case& c : cases) {
        KelFontChoice choice;
        choice.faceName = "DejaVu Sans";
        choice.pointSize = c.points;
        choice.bold = c.bold;
        choice.charSet = 0;
        // The limit is worked out from the width first, since KelFontOfChoice takes the largest
        // size and not the display.
        const int largest = KelBitmapTextEvent::FontSizeLimit(c.displayWidth);
        const KelBitmapTextPageFont font = KelFontOfChoice(choice, largest);
        EXPECT_EQ(font.font.size, c.size) << c.points;
        EXPECT_EQ(font.bold, c.bold);
        EXPECT_EQ(font.font.weight, c.bold ? 700 : 400);
        EXPECT_EQ(font.font.charSet, 0);
    }
}

// An empty face name is filled with the first desktop face, and the size 16 stays, as the label
// shows. A font that already has a face keeps both its face and its weight of 700.
TEST(BitmapTextRules, AnEventWithoutAFaceOpensOnTheFirstDesktopFace)
{
    KelBitmapTextPageFont font;
    font.font.size = 16;
    const KelBitmapTextPageFont opening = KelOpeningFont(font);
    // An assertion that ends the test, because front() on an empty list would be undefined.
    ASSERT_FALSE(KelDesktopFaceNames().empty());
    EXPECT_EQ(opening.font.faceName, KelDesktopFaceNames().front());
    EXPECT_EQ(opening.font.weight, 400);
    EXPECT_EQ(KelFontLabel(opening), KelDesktopFaceNames().front() + " 16");

    font.font.faceName = "DejaVu Serif";
    font.font.weight = 700;
    EXPECT_EQ(KelOpeningFont(font).font.faceName, "DejaVu Serif");
    EXPECT_EQ(KelOpeningFont(font).font.weight, 700);
}

// b is set back to a before each new change, so every comparison fails for one value alone.
TEST(BitmapTextRules, FontsDifferInAnyValue)
{
    KelBitmapTextPageFont a;
    a.font.faceName = "DejaVu Sans";
    KelBitmapTextPageFont b = a;
    EXPECT_TRUE(KelSameBitmapTextFont(a, b));
    b.font.charSet = 128;
    EXPECT_FALSE(KelSameBitmapTextFont(a, b));
    b = a;
    b.font.faceName = "dejavu sans"; // exact comparison
    EXPECT_FALSE(KelSameBitmapTextFont(a, b));
    b = a;
    b.bold = true;
    EXPECT_FALSE(KelSameBitmapTextFont(a, b));
}

// The limit counts characters: twenty double-byte ones pass with 40 bytes, while twenty-one
// single-byte ones are refused with 21. Adding one "a" to the twenty makes the twenty-first.
TEST(BitmapTextRules, TwentyCharactersPassWhateverTheirWidthInBytes)
{
    KelEditionScope edition(kKelEditionArvo);
    std::string doubleByte;
    for (int i = 0; i < 20; ++i) {
        doubleByte += "\x82\xA0"; // Shift-JIS "あ"
    }
    EXPECT_FALSE(KelBitmapTextTooLong(doubleByte));
    EXPECT_TRUE(KelBitmapTextTooLong(doubleByte + "a"));
    EXPECT_FALSE(KelBitmapTextTooLong(std::string(20, 'a')));
    EXPECT_TRUE(KelBitmapTextTooLong(std::string(21, 'a')));
}

// The cut keeps at most 128 bytes but gives up a byte where a character would be torn. 127 bytes
// and a two-byte character make 129, so the whole character goes and 127 remain.
TEST(BitmapTextRules, TheCutAtOneHundredTwentyEightBytesNeverSplitsACharacter)
{
    KelEditionScope edition(kKelEditionArvo);
    const std::string a127(127, 'a');
    struct Case {
        std::string text;
        std::string kept;
    };
    const Case cases[] = {
        {std::string(128, 'a'), std::string(128, 'a')},
        {std::string(130, 'a'), std::string(128, 'a')},
        {a127 + "\x82\xA0", a127},        // the double-byte character would straddle byte 128
        {a127 + "b\x82\xA0", a127 + "b"}, // it starts past the cut
        {std::string(126, 'a') + "\xF6\x60z", std::string(126, 'a') + "\xF6\x60"}, // a pictogram ends it
    };
    for (const Case& c : cases) {
        const std::string kept = KelCutBitmapText(c.text);
        EXPECT_EQ(kept, c.kept) << c.text.size();
        // Checked apart from the text, so that the size limit is held for each row even if its
        // expected text were wrong.
        EXPECT_LE(kept.size(), 128u);
    }
}

} // namespace
