#pragma once
// The edition table: one row per edition the program can run as, chosen at every start. The edition
// code is the number every other module tests; the two-letter code names the edition's folder.

#include <cstdint>
#include <span>

struct KelEditionInfo {
    std::int32_t index;        // 0 to 5 in table order; -1 ends the table
    const char* code;          // folder name in the program folder
    std::uint32_t nameId;      // string-table id of the display name
    std::int32_t editionCode;  // 16, 33, 34, 35, 48, 64
};

enum KelEditionCode : std::int32_t {
    kKelEditionGeneric = 16,
    kKelEditionArvo = 33,
    kKelEditionPellinor = 34,
    kKelEditionZandrel = 35,
    kKelEditionKorean = 48,
    kKelEditionChinese = 64,
};

// The table with its terminator row (index -1) last.
const KelEditionInfo* KelGetEditionTable();
// The rows a walk visits: every row before the terminator.
std::span<const KelEditionInfo> KelEditionRows();
// The row of an edition code, or null.
const KelEditionInfo* KelFindEdition(std::int32_t editionCode);
// The default "system code page" of an edition (932, 949, 936 or 1252).
int KelEditionCodePage(std::int32_t editionCode);
// Editions whose phones show pictograms and use the 188 user-font codes (33, 34, 35).
bool KelEditionHasPictograms(std::int32_t editionCode);
