/*
 * Reads an event's absolute times through an accessor and hands them to the frame's status
 * display.
 */
#include "app/mainframe/KelFrameEventStatus.h"

#include "app/mainframe/CMainFrame.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelEventAccessor.h"

void KelShowFrameEventStatus(CMainFrame& frame, KelEvent* event)
{
    if (!event) {
        frame.ShowEventStatus(nullptr);
        return;
    }
    KelEventAccessor access(*event);
    KelEventStatus status;
    const auto* shown = dynamic_cast<const KelDisplayObject*>(event);
    // Only a display object with designation 1 has a wipe. The wipe time is filled in regardless,
    // so hasWipe tells whether it counts.
    status.hasWipe = shown && shown->GetWipeDesignation() == 1;
    status.start = static_cast<std::int32_t>(access.GetAbsoluteStartTime());
    status.wipe = static_cast<std::int32_t>(access.GetAbsoluteWipeTime());
    status.end = static_cast<std::int32_t>(access.GetAbsoluteEndTime());
    frame.ShowEventStatus(&status);
}
