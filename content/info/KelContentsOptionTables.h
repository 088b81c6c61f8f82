#pragma once
// The tables that give the contents-information values their names: contents class, character code
// (one table in the Pellinor edition, another everywhere else), ARVO data type and coordinate system.
// Each row is a stored value and the string id of its text; lookups answer -1 for a key not in the table.

#include <cstdint>
#include <span>

struct KelOptionRow {
    std::int32_t value;
    std::uint32_t textId;
};

std::span<const KelOptionRow> KelContentsClassTable();
std::span<const KelOptionRow> KelCodeTypeTable(std::int32_t editionCode);
std::span<const KelOptionRow> KelDataTypeTable();
// Indexed by coordinate system: standard, symmetrical, layout.
std::span<const KelOptionRow> KelCoordinateSystemTable();

int ContentsClassIndex(std::int32_t value);
std::int32_t ContentsClassValue(int position);
// By the current edition.
int CodeTypeIndex(std::int32_t value);
std::int32_t CodeTypeValue(int position);
int DataTypeIndex(std::int32_t value);
std::int32_t DataTypeValue(int position);
