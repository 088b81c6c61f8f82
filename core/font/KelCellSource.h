#pragma once
// Where the cell of a text character comes from in the current edition: the system font, one of the
// three pictogram sets, the stand-in for a pictogram of another edition, or the user font. Text drawing
// and the glyph renderer share the one rule.

#include "core/KelTextString.h"

#include <cstdint>

enum class KelCellSource {
    SystemFont,
    PictogramJ,       // a segment character in the Pellinor edition
    PictogramK,       // 0xF600-0xF7FF in the ARVO edition
    PictogramE,       // 0xF860-0xF9FC in the ZANDREL edition
    ForeignPictogram, // a pictogram the edition does not draw
    UserFont,         // 0x879E-0x889E
};

KelCellSource KelCellSourceOf(const KelTextChar& c, std::int32_t edition);
