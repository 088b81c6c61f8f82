#pragma once
// What the "Designation >>" buttons of the picture pages decide: which registration mode and which
// messages a kind of object has, and which number the page holds once the dialog is back. The dialog's
// OK replaces the track's objects and may renumber them; a number the page holds follows the same
// renumbering as the events, so the page never ends up pointing at another object. A number whose object
// went is kept as kKelObjectGone, which no object has: leaving the page then reports it.

#include "graphics/KelObjectRegistration.h"

#include <cstdint>
#include <optional>
#include <span>

// A number that no object carries: the page's object was deleted in the dialog.
constexpr std::int32_t kKelObjectGone = -2;

struct KelDesignationKind {
    int objectKind;           // KelObjectRow::kImage or kBitmap
    int mode;                 // KelObjectRegistration::kModeImageDesignation or kModeBitmapDesignation
    std::uint32_t underwayId; // shown when a registration dialog already runs
    std::uint32_t goneId;     // shown when the page is left with a number whose object went
};

// Mode 2, 25001 "Bitmap registration is already underway." and 25000 "This bitmap is already deleted. ".
const KelDesignationKind& KelBitmapDesignation();
// Mode 1, 25021 "Image registration is underway. " and 25019 "This image is already deleted. ".
const KelDesignationKind& KelImageDesignation();

// The number an object of the kind has after the dialog's OK: unchanged for -1 and for a number the
// track did not have (nothing moved it), the new number for a renumbered one, kKelObjectGone for one
// that was deleted.
std::int32_t KelFollowRenumbering(std::span<const KelObjectRenumbering> renumbering, int objectKind,
                                  std::int32_t number);

// What a page shows and holds after the dialog's OK.
struct KelDesignationOutcome {
    std::int32_t number = -1; // the page's number
    std::int32_t shown = -1;  // what the preview shows (-1: nothing)
};
// `returned` is the number of the object the author chose; without one the preview empties and the
// page keeps its own number, renumbered.
KelDesignationOutcome KelDesignationReturned(std::int32_t pageNumber, std::optional<std::int32_t> returned,
                                             std::span<const KelObjectRenumbering> renumbering,
                                             int objectKind);

// The sheet's OK follows the designation: on while the page holds a number.
inline bool KelDesignationAllowsOk(std::int32_t number)
{
    return number != -1;
}
