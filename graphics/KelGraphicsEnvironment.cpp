#include "graphics/KelGraphicsEnvironment.h"

#include "core/KelModelRegistry.h"

namespace {

// Callers may use the environment without a null check, but must still test each pointer or bool
// it returns.
class KelNoEnvironment : public KelGraphicsEnvironment {
public:
    KelFontManager* GetFontManager() const override { return nullptr; }
    const KelDisplayConfig* FindTerminal(const std::string&) const override { return nullptr; }
    std::string GetTerminalName(const KelDisplayConfig&) const override { return {}; }
    KelFont* GetDocumentFont(const KelDataRoot*) const override { return nullptr; }
    const KelDisplayConfig* GetDocumentDisplayConfig(const KelDataRoot*) const override { return nullptr; }
    const KelDisplayConfig* GetTrackDisplayConfig(const KelTrack*) const override { return nullptr; }
    KelSize GetTrackAreaSize(const KelTrack*) const override { return {}; }
    bool GetDisplayGeometry(const KelDataRoot*, KelPlacementGeometry&) const override { return false; }
    const KelImageData* FindImage(const KelTrack*, int) const override { return nullptr; }
    bool FindBitmapRect(const KelTrack*, int, KelRect&) const override { return false; }
};

} // namespace

const KelGraphicsEnvironment& KelGetGraphicsEnvironment()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The registry is asked each time, so an environment installed later takes over.
    static const KelNoEnvironment kNone;
    if (const KelGraphicsEnvironment* environment = KelCurrentModelRegistry().GetGraphicsEnvironment()) {
        return *environment;
    }
    return kNone;
}
