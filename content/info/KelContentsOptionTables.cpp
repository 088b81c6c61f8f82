/*
 * Holds fixed tables pairing stored values with text ids and converts between a value and its row
 * position. The paired lookups share two linear helpers, and the code type functions first choose
 * a table by edition. Row order therefore defines the positions that callers see.
 */
#include "content/info/KelContentsOptionTables.h"

#include "core/KelEdition.h"

namespace {

constexpr KelOptionRow kContentsClasses[] = {
    {0x00, 2600}, {0x01, 2601}, {0x02, 2602}, {0x05, 29}, {0x10, 2604}, {0x20, 2603},
};

// Positions differ between the two code type tables: 0x80 is row 0 here but row 7 in the general
// one. A position is good only for the edition it was looked up in.
constexpr KelOptionRow kPellinorCodeTypes[] = {{0x80, 2311}, {0x23, 2358}};

constexpr KelOptionRow kCodeTypes[] = {
    {0x00, 2310}, {0x01, 2312}, {0x02, 2313}, {0x03, 2315}, {0x04, 2314},
    {0x05, 2316}, {0x06, 2317}, {0x80, 2311}, {0x23, 2321},
};

constexpr KelOptionRow kDataTypes[] = {
    {2, 2877}, {3, 2878}, {4, 2879}, {5, 2880}, {6, 2883}, {7, 2884},
};

constexpr KelOptionRow kCoordinateSystems[] = {{0, 2922}, {1, 2921}, {2, 2920}};

int IndexIn(std::span<const KelOptionRow> table, std::int32_t value)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].value == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A position outside the table gives -1, so a failed index lookup can be passed straight in.
std::int32_t ValueIn(std::span<const KelOptionRow> table, int position)
{
    return (position >= 0 && static_cast<std::size_t>(position) < table.size()) ? table[position].value : -1;
}

} // namespace

std::span<const KelOptionRow> KelContentsClassTable()
{
    return kContentsClasses;
}

std::span<const KelOptionRow> KelCodeTypeTable(std::int32_t editionCode)
{
    if (editionCode == kKelEditionPellinor) {
        return kPellinorCodeTypes;
    }
    return kCodeTypes;
}

std::span<const KelOptionRow> KelDataTypeTable()
{
    return kDataTypes;
}

std::span<const KelOptionRow> KelCoordinateSystemTable()
{
    return kCoordinateSystems;
}

int ContentsClassIndex(std::int32_t value)
{
    return IndexIn(kContentsClasses, value);
}

std::int32_t ContentsClassValue(int position)
{
    return ValueIn(kContentsClasses, position);
}

int CodeTypeIndex(std::int32_t value)
{
    return IndexIn(KelCodeTypeTable(KelGetCurrentEdition()), value);
}

std::int32_t CodeTypeValue(int position)
{
    return ValueIn(KelCodeTypeTable(KelGetCurrentEdition()), position);
}

int DataTypeIndex(std::int32_t value)
{
    return IndexIn(kDataTypes, value);
}

std::int32_t DataTypeValue(int position)
{
    return ValueIn(kDataTypes, position);
}
