/*
 * Fetches the sink from the current model registry on every call.
 */
#include "graphics/KelGraphicsEditSink.h"

#include "core/KelModelRegistry.h"

KelGraphicsEditSink* KelGetGraphicsEditSink()
{
    return KelCurrentModelRegistry().GetGraphicsEditSink();
}
