/*
 * Pins the edition table: its order, codes and numbers, and the lookup by edition number. The rows
 * are reached as a range of six, while the raw table has one more entry that ends it.
 */
#include "app/settings/KelEditionInfo.h"
#include "resources/strings/KelStrings.h"

#include <gtest/gtest.h>

#include <string>

TEST(EditionTable, WalkVisitsSixRowsInTableOrder)
{
    const auto rows = KelEditionRows();
    ASSERT_EQ(rows.size(), 6u);
    const char* codes[] = {"EN", "AV", "PL", "ZN", "KR", "SC"};
    const int editions[] = {16, 33, 34, 35, 48, 64};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].index, static_cast<int>(i));
        EXPECT_STREQ(rows[i].code, codes[i]);
        EXPECT_EQ(rows[i].editionCode, editions[i]);
        EXPECT_TRUE(KelHasString(rows[i].nameId));
    }
    // The entry after the six rows has index -1 and must stay outside the range.
    EXPECT_EQ(KelGetEditionTable()[6].index, -1);
}

TEST(EditionTable, TerminatorIsNeverMatched)
{
    // Numbers without a row, 0 included, give null, so callers must check before using the result.
    EXPECT_EQ(KelFindEdition(0), nullptr);
    EXPECT_EQ(KelFindEdition(17), nullptr);
    ASSERT_NE(KelFindEdition(35), nullptr);
    EXPECT_STREQ(KelLoadString(KelFindEdition(35)->nameId), "ZANDREL");
}
