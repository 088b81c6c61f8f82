/*
 * Falls back to the installed registry for an environment that brings none.
 */
#include "core/KelDocumentEnvironment.h"

#include "core/KelModelRegistry.h"

const KelModelRegistry& KelDocumentEnvironment::GetModelRegistry() const
{
    return KelCurrentModelRegistry();
}
