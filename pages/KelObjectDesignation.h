#pragma once
// "Designation >>" of the picture pages: the Object Registration dialog in its bitmap or image
// designation mode, a child of the page, on the page's track with the page's number preselected; and
// the preview beside the button, which shows the number the page holds.

#include "pages/picturerules/KelDesignationRules.h"

#include <cstdint>
#include <optional>
#include <vector>

class KelTrack;
class wxWindow;

struct KelDesignationAnswer {
    // The number of the object the author chose; none when OK was pressed without a row.
    std::optional<std::int32_t> chosen;
    std::vector<KelObjectRenumbering> renumbering;
};

// Nothing when a registration dialog already runs on the track (the kind's message is shown), without
// a graphics track, and after Cancel.
std::optional<KelDesignationAnswer> KelRunDesignation(wxWindow* parent, KelTrack* track,
                                                      const KelDesignationKind& kind, std::int32_t number);

// Leaving a page: a number whose object the track no longer has (kKelObjectGone too) shows the kind's
// message and answers true; -1 and a number that finds its object answer false.
bool KelReportGoneObject(const KelTrack* track, const KelDesignationKind& kind, std::int32_t number);
// Whether the track has the object of the kind.
bool KelHasDesignatedObject(const KelTrack* track, const KelDesignationKind& kind, std::int32_t number);
