#pragma once
// What the Move tabs decide about their rows without a window: which buttons a selection enables, how
// selected rows move one place up or down together, and the texts a row shows.

#include "graphics/KelEffectRecords.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

struct KelMoveButtons {
    bool change = false;
    bool remove = false;
    bool upper = false;
    bool lower = false;
    bool add = false;
    bool operator==(const KelMoveButtons&) const = default;
};

// `selected` in ascending order.
KelMoveButtons KelDecideMoveButtons(std::size_t rows, const std::vector<std::size_t>& selected);

// Each selected row moves one place (from the top down for Upper, from the bottom up for Lower); nothing
// moves when the first (last) selected row already stands first (last). The rows' new places.
std::vector<std::size_t> KelMoveRowsUpper(std::vector<KelMoveEntry>& rows, const std::vector<std::size_t>& selected);
std::vector<std::size_t> KelMoveRowsLower(std::vector<KelMoveEntry>& rows, const std::vector<std::size_t>& selected);

// The five columns: X system, X, Y system, Y, move time.
std::array<std::string, 5> KelMoveRowTexts(const KelMoveEntry& step);

// The step the Move dialog's result forms.
KelMoveEntry KelMakeMoveStep(int xSystem, int ySystem, int x, int y, std::uint32_t time);
