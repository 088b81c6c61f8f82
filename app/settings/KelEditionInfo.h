#pragma once
// The edition table: one row per edition the program can run as, chosen at every start. The edition
// code is the number every other module tests; the two-letter code names the edition's folder.

#include "core/KelEdition.h"

#include <cstdint>
#include <span>

struct KelEditionInfo {
    std::int32_t index;        // 0 to 5 in table order; -1 ends the table
    const char* code;          // folder name in the program folder
    std::uint32_t nameId;      // string-table id of the display name
    std::int32_t editionCode;  // 16, 33, 34, 35, 48, 64
};

// The table with its terminator row (index -1) last.
const KelEditionInfo* KelGetEditionTable();
// The rows a walk visits: every row before the terminator.
std::span<const KelEditionInfo> KelEditionRows();
// The row of an edition code, or null.
const KelEditionInfo* KelFindEdition(std::int32_t editionCode);
