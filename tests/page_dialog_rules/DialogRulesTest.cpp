// What the dialogs of the property pages decide without a window: number fields (digits, spin snapping,
// reading), the Move dialog's ranges, checks and step code, the Change Parameter dialog's values of a
// set, and the font choice's character sets.
#include "core/font/KelDesktopFaces.h"
#include "pages/dialogs/rules/KelFontChoice.h"
#include "pages/dialogs/rules/KelMoveStepRules.h"
#include "pages/dialogs/rules/KelNumberFieldRules.h"
#include "pages/dialogs/rules/KelParamSetValues.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <climits>

namespace {

TEST(NumberFieldRules, DigitsSpinClicksAndReadings)
{
    // The sign is not counted, so -2048 has 4 digits. LLONG_MIN is in the list because its
    // positive counterpart does not fit a long long, so simply negating it would overflow.
    for (const auto& [value, digits] : std::vector<std::pair<long long, int>>{
             {0, 1}, {9, 1}, {10, 2}, {165110, 6}, {-2048, 4}, {LLONG_MIN, 19}}) {
        EXPECT_EQ(KelDigitCount(value), digits) << value;
    }
    struct Spin {
        long long value;
        int step;
        bool up;
        int result;
    };
    // Off the step a click goes to the next multiple that way; on it, one step; never past the range.
    for (const Spin& c : std::vector<Spin>{{1005, 10, true, 1010},
                                           {1005, 10, false, 1000},
                                           {1000, 10, true, 1010},
                                           {1000, 10, false, 990},
                                           {165110, 10, true, 165110},
                                           {0, 10, false, -10},
                                           {-100, 10, false, -100},
                                           {-5, 10, false, -10},
                                           {7, 1, true, 8},
                                           {7, 0, false, 6}}) {
        // The range is -100 to 165110. Snapping has to hold below zero as well: -5 going down
        // gives -10, where plain integer division would round towards 0. A step of 0 counts as 1,
        // so 7 goes down to 6.
        EXPECT_EQ(KelSnapSpinValue(c.value, c.step, c.up, -100, 165110), c.result)
            << c.value << (c.up ? " up" : " down");
    }
    // The lenient reading takes the number at the front and ignores the rest. Text without one
    // gives 0, and a value too large for an int is held at INT_MAX.
    EXPECT_EQ(KelReadLeadingNumber("1005"), 1005);
    EXPECT_EQ(KelReadLeadingNumber("-12x"), -12);
    EXPECT_EQ(KelReadLeadingNumber("abc"), 0);
    EXPECT_EQ(KelReadLeadingNumber("99999999999"), INT_MAX);
    // The strict reading wants the whole text to be a number, with spaces around it allowed. What
    // is too large is refused here and not cut to the limit.
    EXPECT_EQ(KelParseWholeNumber(" 42 "), 42);
    EXPECT_EQ(KelParseWholeNumber("-2048"), -2048);
    for (const char* refused : {"", "-", "1-2", "12a", "99999999999"}) {
        EXPECT_FALSE(KelParseWholeNumber(refused).has_value()) << refused;
    }
}

TEST(MoveStepRules, RangesFollowTheCoordinateSystemAndTheTimeBase)
{
    // The third value of a range is the digit count of its widest limit without the sign: 4 for
    // -2048, 3 for 127.
    EXPECT_EQ(KelMoveStepRules::CoordinateRange(kKelStandardSystem), (KelFieldRange{-2048, 2047, 4}));
    EXPECT_EQ(KelMoveStepRules::CoordinateRange(kKelSymmetricalSystem), (KelFieldRange{-2048, 2047, 4}));
    EXPECT_EQ(KelMoveStepRules::CoordinateRange(kKelLayoutSystem), (KelFieldRange{0, 127, 3}));
    // An unknown system number gets the same range as the standard system.
    EXPECT_EQ(KelMoveStepRules::CoordinateRange(-1), (KelFieldRange{-2048, 2047, 4}));
    // The upper limit is 16511 times the time base, so base 10 gives 165110 with 6 digits.
    EXPECT_EQ(KelMoveStepRules(10).MoveTimeRange(), (KelFieldRange{0, 165110, 6}));
    EXPECT_EQ(KelMoveStepRules(1).MoveTimeRange(), (KelFieldRange{0, 16511, 5}));
    // A time base of 0 is raised to 1; otherwise the time range would shrink to the single value
    // 0.
    EXPECT_EQ(KelMoveStepRules(0).GetTimeBase(), 1);
    // The code is four times the X system plus the Y system: 4 * 1 + 2 = 6 and 4 * 2 + 0 = 8.
    EXPECT_EQ(KelMoveStepRules::CoordinateCode(1, 2), 6u);
    EXPECT_EQ(KelMoveStepRules::CoordinateCode(2, 0), 8u);
}

TEST(MoveStepRules, TheChecksRunInOrderAndNameTheirRange)
{
    using Field = KelMoveStepRules::Field;
    using Failure = KelMoveStepRules::Failure;
    const KelMoveStepRules rules(10);
    struct Case {
        long long time;
        int xSystem;
        long long x;
        int ySystem;
        long long y;
        Failure failure;
    };
    // An empty failure means all checks passed. Where time, X and Y are all out of range, the time
    // alone is reported, as it is checked first. X 128 is refused in system 2 but passes in system
    // 0, so in the fifth case the check goes on to Y.
    const std::vector<Case> cases = {
        {1000, 0, 500, 0, -500, {}},
        {165111, 2, 500, 2, 500, {Field::MoveTime, 0, 165110}},
        {-1, 0, 0, 0, 0, {Field::MoveTime, 0, 165110}},
        {1000, 2, 128, 2, 500, {Field::X, 0, 127}},
        {1000, 0, 128, 2, -1, {Field::Y, 0, 127}},
        {165110, 2, 127, 2, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules.Check(c.time, c.xSystem, c.x, c.ySystem, c.y), c.failure) << c.time << " " << c.x;
    }
}

TEST(ParamSetValues, OkWritesWhatTheDialogEditsAndNeverTheKindOrTheFont)
{
    KelParamType set;
    // Number 0 is the set with a backdrop colour; 0x41 further down has none. The kind text is the
    // number as two hex digits with an h.
    set.number = 0;
    set.name = "Default";
    set.fontSize = 16;
    set.direction = 1;
    set.attribute = 8;
    set.coordinateFlags = 6; // X symmetrical, Y layout
    set.backdropColor = KelColor(0x123456);
    set.transparent = true;
    KelParamSetValues values = KelParamSetValues::FromSet(set);
    EXPECT_EQ(values.kindText, "00h");
    EXPECT_TRUE(values.HasBackdrop());
    // The dialog holds the attribute's place in its list, not its value: attribute 8 stands at
    // index 4.
    EXPECT_EQ(values.attributeIndex, 4);
    EXPECT_EQ(values.xSystem, 1);
    EXPECT_EQ(values.ySystem, 2);
    EXPECT_EQ(values.colors[kKelParamBackdrop], KelColor(0x123456).GetValue());

    set.number = 0x41;
    values = KelParamSetValues::FromSet(set);
    EXPECT_EQ(values.kindText, "41h");
    EXPECT_FALSE(values.HasBackdrop());

    values.name = "Title";
    // Kind and font name are changed along with the rest, to show that WriteTo leaves the set's
    // number and font as they were.
    values.kind = 7;
    values.fontName = "another font";
    values.fontSize = 40;
    values.attributeIndex = 2;
    values.xSystem = 2;
    values.ySystem = 0;
    values.colors[kKelParamText] = 0x0000FF;
    values.transparent = false;
    KelParamType written = set;
    values.WriteTo(written);
    EXPECT_EQ(written.number, 0x41);
    EXPECT_EQ(written.font, set.font);
    EXPECT_EQ(written.name, "Title");
    EXPECT_EQ(written.fontSize, 40);
    EXPECT_EQ(written.attribute, 2);
    // X system 2 and Y system 0 give 4 * 2 + 0 = 8, the same code the Move steps use.
    EXPECT_EQ(written.coordinateFlags, 8);
    EXPECT_EQ(written.textColor, KelColor(0x0000FF));
    EXPECT_FALSE(written.transparent);
    // An attribute the list does not hold is written as normal.
    values.attributeIndex = KelAttributeIndexOf(3);
    EXPECT_EQ(values.attributeIndex, -1);
    values.WriteTo(written);
    EXPECT_EQ(written.attribute, 0);

    for (const auto& [size, inRange] :
         std::vector<std::pair<long long, bool>>{{0, false}, {1, true}, {255, true}, {256, false}}) {
        EXPECT_EQ(KelParamSetValues::IsFontSizeInRange(size), inRange) << size;
    }
}

TEST(FontChoice, ACharacterSetTheListLacksIsAddedAtItsEnd)
{
    std::vector<KelCharSetRow> rows = KelFontCharSets();
    // Noted before the lookups, because KelFontCharSetIndex appends to the rows it is given when
    // it does not find the character set. The new row's index then equals the old size.
    const std::size_t offered = rows.size();
    EXPECT_EQ(KelFontCharSetIndex(rows, 128), 2);
    EXPECT_EQ(rows.size(), offered);
    EXPECT_EQ(KelFontCharSetIndex(rows, 77), static_cast<int>(offered));
    EXPECT_EQ(rows.back().charSet, 77);
    // The bold flag gives weight 700, and a default choice has 400.
    EXPECT_EQ((KelFontChoice{"", 12, true}).Weight(), 700);
    EXPECT_EQ(KelFontChoice{}.Weight(), 400);
    EXPECT_FALSE(KelIsPointSizeInRange(0));
    EXPECT_TRUE(KelIsPointSizeInRange(300));
}

TEST(FontChoice, TheChoiceOpensOnAFaceOfTheTable)
{
    const std::vector<std::string>& faces = KelDesktopFaceNames();
    // An assertion, since front() on an empty list is undefined.
    ASSERT_FALSE(faces.empty());
    EXPECT_EQ(KelFontChoiceFace("", 128), faces.front());
    EXPECT_EQ(KelFontChoiceFace("DejaVu Serif", 0), "DejaVu Serif");
    // A name missing from the table is replaced by a face that is in it, the same one
    // KelDesktopFaceNameOf gives for that name and character set.
    const std::string unknown = KelFontChoiceFace("No Such Face", 129);
    EXPECT_NE(std::find(faces.begin(), faces.end(), unknown), faces.end()) << unknown;
    EXPECT_EQ(unknown, KelDesktopFaceNameOf("No Such Face", 129));
}

} // namespace
