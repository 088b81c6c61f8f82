/*
 * Gives each kind of picture object its registration mode and message numbers, and works out which
 * object a page points at once the registration dialog has closed.
 */
#include "pages/picturerules/KelDesignationRules.h"

const KelDesignationKind& KelBitmapDesignation()
{
    static const KelDesignationKind kind{KelObjectRow::kBitmap, KelObjectRegistration::kModeBitmapDesignation,
                                         25001, 25000};
    return kind;
}

const KelDesignationKind& KelImageDesignation()
{
    static const KelDesignationKind kind{KelObjectRow::kImage, KelObjectRegistration::kModeImageDesignation,
                                         25021, 25019};
    return kind;
}

std::int32_t KelFollowRenumbering(std::span<const KelObjectRenumbering> renumbering, int objectKind,
                                  std::int32_t number)
{
    // Keeps -1 and kKelObjectGone as they are, so a number already marked as gone stays so after
    // later renumberings.
    if (number < 0) {
        return number;
    }
    // The first matching record decides and its result is not looked up again: with 3 to 5 and 5
    // to 3 in the list, 3 becomes 5.
    for (const KelObjectRenumbering& record : renumbering) {
        if (record.kind == objectKind && record.oldNumber == number) {
            return record.newNumber >= 0 ? record.newNumber : kKelObjectGone;
        }
    }
    return number;
}

KelDesignationOutcome KelDesignationReturned(std::int32_t pageNumber, std::optional<std::int32_t> returned,
                                             std::span<const KelObjectRenumbering> renumbering,
                                             int objectKind)
{
    if (returned) {
        return {*returned, *returned};
    }
    return {KelFollowRenumbering(renumbering, objectKind, pageNumber), -1};
}
