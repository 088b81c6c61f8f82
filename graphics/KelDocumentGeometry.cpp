/*
 * Fills a display geometry from the graphics track if the document has one and from the terminal
 * configuration otherwise.
 */
#include "graphics/KelDocumentGeometry.h"

#include "core/KelDataRoot.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelGraphicsTrack.h"
#include "terminal/config/KelDisplayConfig.h"
#include "terminal/config/KelDisplayConfigPart.h"

void KelGetDisplayGeometry(const KelDataRoot& root, KelDisplayRect& out)
{
    // Null, whether no track was found or one of another class, leads on to the configuration.
    if (const auto* track =
            dynamic_cast<const KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics))) {
        track->GetDisplayGeometry(out);
        return;
    }
    const KelDisplayConfig& config = KelDisplayConfigOf(root);
    const KelDisplayConfig::Size display = config.GetDisplaySize();
    const KelDisplayConfig::Rect area = config.GetDisplayArea();
    out.displayWidth = display.width;
    out.displayHeight = display.height;
    out.x = area.left;
    out.y = area.top;
    // Drawing rectangle and content area get the same size, so GetAreaOffset finds no free space
    // and answers (0, 0).
    out.areaWidth = out.width = area.right - area.left;
    out.areaHeight = out.height = area.bottom - area.top;
}
