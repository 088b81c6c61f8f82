/*
 * Looks the sink up anew for each notice.
 */
#include "core/KelBusyNotice.h"

#include "core/KelModelRegistry.h"

void KelPostBusyChanged()
{
    if (KelBusyNoticeSink* sink = KelCurrentModelRegistry().GetBusyNoticeSink()) {
        sink->PostBusyChanged();
    }
}
