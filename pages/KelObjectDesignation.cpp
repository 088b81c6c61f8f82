/*
 * Opens the registration dialog for a picture page and turns its result into an optional answer,
 * and tells whether a number still finds its object on the track. Leaving a page goes through the
 * same lookup as any other check of a number, so both agree on whether a kind means a bitmap or an
 * image.
 */
#include "pages/KelObjectDesignation.h"

#include "app/base/KelMessageBox.h"
#include "core/KelEdition.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/gui/KelObjectRegistrationUi.h"

#include <wx/defs.h>

std::optional<KelDesignationAnswer> KelRunDesignation(wxWindow* parent, KelTrack* track,
                                                      const KelDesignationKind& kind, std::int32_t number)
{
    auto* graphics = dynamic_cast<KelGraphicsTrack*>(track);
    if (graphics && graphics->IsRegistrationRunning()) {
        KelMessageBox::ShowId(kind.underwayId, KelMsgIcon::None, KelMsgButtons::Ok);
        return std::nullopt;
    }
    if (!graphics) {
        return std::nullopt;
    }
    KelObjectRegistrationRequest request;
    request.parent = parent;
    request.track = graphics;
    request.mode = kind.mode;
    request.editionCode = KelGetCurrentEdition();
    request.preselectedNumber = number;
    const KelObjectRegistrationResult result = KelShowObjectRegistration(request);
    if (result.answer != wxID_OK) {
        return std::nullopt;
    }
    KelDesignationAnswer answer;
    answer.renumbering = result.renumbering;
    // An object of the other kind is ignored and leaves `chosen` empty. The renumbering is handed
    // back either way, since the page's old number may have to follow it.
    if (kind.objectKind == KelObjectRow::kBitmap && result.bitmap) {
        answer.chosen = result.bitmap->GetNumber();
    } else if (kind.objectKind == KelObjectRow::kImage && result.image) {
        answer.chosen = result.image->GetNumber();
    }
    return answer;
}

bool KelHasDesignatedObject(const KelTrack* track, const KelDesignationKind& kind, std::int32_t number)
{
    const auto* graphics = dynamic_cast<const KelGraphicsTrack*>(track);
    if (!graphics || number < 0) {
        return false;
    }
    return kind.objectKind == KelObjectRow::kBitmap ? graphics->FindBitmap(number) != nullptr
                                                    : graphics->FindImage(number) != nullptr;
}

bool KelReportGoneObject(const KelTrack* track, const KelDesignationKind& kind, std::int32_t number)
{
    // A missing track stays silent, but a track that is no graphics track finds no object, so a
    // number such as 5 is reported there.
    if (number == -1 || !track || KelHasDesignatedObject(track, kind, number)) {
        return false;
    }
    KelMessageBox::ShowId(kind.goneId, KelMsgIcon::Warning);
    return true;
}
