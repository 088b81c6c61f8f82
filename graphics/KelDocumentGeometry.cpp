#include "graphics/KelDocumentGeometry.h"

#include "core/KelDataRoot.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelGraphicsTrack.h"
#include "terminal/config/KelDisplayConfig.h"

void KelGetDisplayGeometry(const KelDataRoot& root, KelDisplayRect& out)
{
    for (const KelTrack* track : root.GetTracks()) {
        const auto* graphics = (track->GetTypeCode() & kKelTrackTypeGraphics) != 0
                                   ? dynamic_cast<const KelGraphicsTrack*>(track)
                                   : nullptr;
        if (!graphics) {
            continue;
        }
        out.origin = root.GetOriginDesignation();
        const KelSize display = graphics->GetDisplaySize();
        const KelSize area = graphics->GetAreaSize();
        out.displayWidth = out.width = display.cx;
        out.displayHeight = out.height = display.cy;
        out.x = out.y = 0;
        out.areaWidth = area.cx;
        out.areaHeight = area.cy;
        return;
    }
    const KelDisplayConfig& config = root.GetDisplayConfig();
    const KelDisplayConfig::Size display = config.GetDisplaySize();
    const KelDisplayConfig::Rect area = config.GetDisplayArea();
    out.displayWidth = display.width;
    out.displayHeight = display.height;
    out.x = area.left;
    out.y = area.top;
    out.areaWidth = out.width = area.right - area.left;
    out.areaHeight = out.height = area.bottom - area.top;
}
