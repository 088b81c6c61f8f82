/*
 * Works out button states, row moves and row texts for a list of move steps. The moves change the
 * rows in place and return the new selection, which can go straight into KelDecideMoveButtons.
 * Selections must be ascending, because only their first and last entries are tested against the
 * ends.
 */
#include "pages/dialogs/rules/KelMoveRows.h"

#include "graphics/KelDisplayObject.h"
#include "pages/dialogs/rules/KelMoveStepRules.h"
#include "resources/strings/KelStrings.h"

#include <utility>

KelMoveButtons KelDecideMoveButtons(std::size_t rows, const std::vector<std::size_t>& selected)
{
    KelMoveButtons buttons;
    buttons.add = rows < kKelMostMoveEntries;
    if (selected.empty()) {
        return buttons;
    }
    buttons.change = selected.size() == 1;
    buttons.remove = true;
    if (rows > 1) {
        // With three rows and 0 and 1 selected, Upper is off and Lower is on.
        buttons.upper = selected.front() != 0;
        buttons.lower = selected.back() + 1 != rows;
    }
    return buttons;
}

std::vector<std::size_t> KelMoveRowsUpper(std::vector<KelMoveEntry>& rows, const std::vector<std::size_t>& selected)
{
    if (selected.empty() || selected.front() == 0) {
        return selected;
    }
    std::vector<std::size_t> moved;
    // Going down the list keeps neighbours together: with 1 and 2 selected, A B C becomes B A C,
    // then B C A, and the result is 0 and 1.
    for (const std::size_t row : selected) {
        if (row < rows.size()) {
            std::swap(rows[row - 1], rows[row]);
            moved.push_back(row - 1);
        }
    }
    return moved;
}

std::vector<std::size_t> KelMoveRowsLower(std::vector<KelMoveEntry>& rows, const std::vector<std::size_t>& selected)
{
    if (selected.empty() || selected.back() + 1 >= rows.size()) {
        return selected;
    }
    std::vector<std::size_t> moved(selected.size());
    // Runs backwards so a selected row isn't carried along by the one above it: with 0 and 1
    // selected, A B C becomes A C B, then C A B.
    for (std::size_t i = selected.size(); i-- > 0;) {
        std::swap(rows[selected[i]], rows[selected[i] + 1]);
        moved[i] = selected[i] + 1;
    }
    return moved;
}

std::array<std::string, 5> KelMoveRowTexts(const KelMoveEntry& step)
{
    const auto systemText = [](std::uint32_t code) {
        // Two bits can hold 3, which has no name and gives an empty text.
        return code < 3 ? KelLoadString(kKelCoordinateSystemNames[code]) : std::string();
    };
    // Flags of 9 are binary 10 01: X system 2, Y system 1.
    return {systemText((step.coordinateFlags >> 2) & 3), std::to_string(step.x),
            systemText(step.coordinateFlags & 3), std::to_string(step.y),
            std::to_string(static_cast<std::int32_t>(step.time))};
}

KelMoveEntry KelMakeMoveStep(int xSystem, int ySystem, int x, int y, std::uint32_t time)
{
    return {KelMoveStepRules::CoordinateCode(xSystem, ySystem), x, y, time};
}
