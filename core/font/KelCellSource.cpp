/*
 * Picks the cell source of a character by edition first, then by segment kind, then by code range;
 * a pictogram that belongs to another edition gives ForeignPictogram.
 */
#include "core/font/KelCellSource.h"

#include "core/KelEdition.h"

KelCellSource KelCellSourceOf(const KelTextChar& c, std::int32_t edition)
{
    // This test comes first, so without pictograms even 0x879E takes the system font.
    if (!KelEditionHasPictograms(edition)) {
        return KelCellSource::SystemFont;
    }
    if (c.IsSegmentChar()) {
        return edition == kKelEditionPellinor ? KelCellSource::PictogramJ : KelCellSource::ForeignPictogram;
    }
    if (c.code >= 0x879E && c.code <= 0x889E) {
        return KelCellSource::UserFont;
    }
    if (c.code >= 0xF600 && c.code <= 0xF7FF) {
        return edition == kKelEditionArvo ? KelCellSource::PictogramK : KelCellSource::ForeignPictogram;
    }
    if (c.code >= 0xF860 && c.code <= 0xF9FC) {
        return edition == kKelEditionZandrel ? KelCellSource::PictogramE : KelCellSource::ForeignPictogram;
    }
    return KelCellSource::SystemFont;
}
