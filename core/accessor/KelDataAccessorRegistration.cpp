#include "core/accessor/KelDataAccessorRegistration.h"

#include "core/KelDataAccessorHooks.h"
#include "core/KelModelRegistry.h"
#include "core/accessor/KelDataAccessor.h"

namespace {

class KelRegisteredAccessor : public KelDataAccessorHooks {
public:
    void RebuildTextEventFonts(KelDataRoot& root) override { KelDataAccessor(root).RebuildTextEventFonts(); }
};

} // namespace

void KelRegisterDataAccessor(KelModelRegistry& registry)
{
    static KelRegisteredAccessor s_accessor;
    registry.SetAccessorHooks(&s_accessor);
}
