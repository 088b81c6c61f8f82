/*
 * Asks the current model registry on every call, so nothing is cached here.
 */
#include "core/KelPlayMode.h"

#include "core/KelModelRegistry.h"

std::int32_t KelGetCurrentPlayMode()
{
    return KelCurrentModelRegistry().GetPlayMode();
}
