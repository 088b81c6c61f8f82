// The Move tabs' rows without a window: the buttons a selection enables and selected rows moved as one.
#include "pages/dialogs/rules/KelMoveRows.h"

#include <gtest/gtest.h>

namespace {

// Each row's x is its first position and its y is ten times that, so x tells where a row came from
// and the pair shows whether it stayed together.
std::vector<KelMoveEntry> FiveRows()
{
    std::vector<KelMoveEntry> rows;
    for (int i = 0; i < 5; ++i) {
        rows.push_back({0, i, i * 10, 1000});
    }
    return rows;
}

std::vector<int> Xs(const std::vector<KelMoveEntry>& rows)
{
    std::vector<int> xs;
    for (const KelMoveEntry& row : rows) {
        xs.push_back(row.x);
    }
    return xs;
}

TEST(MoveRows, ButtonsFollowTheSelection)
{
    struct Case {
        std::size_t rows;
        std::vector<std::size_t> selected;
        KelMoveButtons expected; // change, remove, upper, lower, add
    };
    // Change needs exactly one selected row, while Remove works with several. Upper is off when
    // the first row is selected, Lower when the last one is. Add depends on the row count alone: 5
    // rows leave it on, 20 turn it off.
    const Case cases[] = {
        {0, {}, {false, false, false, false, true}},
        {1, {0}, {true, true, false, false, true}}, // one row moves nowhere
        {5, {0}, {true, true, false, true, true}},
        {5, {4}, {true, true, true, false, true}},
        {5, {1, 3}, {false, true, true, true, true}},
        {5, {}, {false, false, false, false, true}},
        {20, {}, {false, false, false, false, false}},
        {20, {19}, {true, true, true, false, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KelDecideMoveButtons(c.rows, c.selected), c.expected) << c.rows << " " << c.selected.size();
    }
}

TEST(MoveRows, SelectedRowsMoveTogether)
{
    struct Case {
        bool upper;
        std::vector<std::size_t> selected;
        std::vector<int> order;
        std::vector<std::size_t> places;
    };
    // Each selected row moves one place and neighbours stay together: with rows 2 and 3 going
    // down, row 4 ends up above both. If one selected row is already at the edge, the others stay
    // too.
    const Case cases[] = {
        {true, {1, 3}, {1, 0, 3, 2, 4}, {0, 2}},
        {true, {1, 2}, {1, 2, 0, 3, 4}, {0, 1}},
        {true, {0, 2}, {0, 1, 2, 3, 4}, {0, 2}}, // the first row selected: nothing moves
        {false, {2, 3}, {0, 1, 4, 2, 3}, {3, 4}},
        {false, {1, 4}, {0, 1, 2, 3, 4}, {1, 4}}, // the last row selected: nothing moves
    };
    for (const Case& c : cases) {
        std::vector<KelMoveEntry> rows = FiveRows();
        // The rows are reordered in place, and the result tells where the selected ones now stand:
        // rows 1 and 3 moved up are found at 0 and 2.
        const std::vector<std::size_t> places =
            c.upper ? KelMoveRowsUpper(rows, c.selected) : KelMoveRowsLower(rows, c.selected);
        EXPECT_EQ(Xs(rows), c.order) << c.upper << " " << c.selected.front();
        EXPECT_EQ(places, c.places) << c.upper << " " << c.selected.front();
        // The steps move whole.
        for (const KelMoveEntry& row : rows) {
            EXPECT_EQ(row.y, row.x * 10);
        }
    }
}

TEST(MoveRows, TextsAndTheStepCode)
{
    const KelMoveEntry step = KelMakeMoveStep(2, 1, 120, -30, 1500);
    // X system 2 and Y system 1 are packed as 4 * 2 + 1 = 9, and the row texts name both systems
    // again from that code.
    EXPECT_EQ(step.coordinateFlags, 9u);
    const std::array<std::string, 5> texts = KelMoveRowTexts(step);
    EXPECT_EQ(texts[0], "Layout coordinate system");
    EXPECT_EQ(texts[1], "120");
    EXPECT_EQ(texts[2], "Symmetrical coordinate system");
    EXPECT_EQ(texts[3], "-30");
    EXPECT_EQ(texts[4], "1500");
}

} // namespace
