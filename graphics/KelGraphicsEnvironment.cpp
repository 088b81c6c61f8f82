#include "graphics/KelGraphicsEnvironment.h"

namespace {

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

KelGraphicsEnvironment* g_environment = nullptr;

} // namespace

KelGraphicsEnvironment* KelSetGraphicsEnvironment(KelGraphicsEnvironment* environment)
{
    KelGraphicsEnvironment* previous = g_environment;
    g_environment = environment;
    return previous;
}

const KelGraphicsEnvironment& KelGetGraphicsEnvironment()
{
    static const KelNoEnvironment kNone;
    if (g_environment) {
        return *g_environment;
    }
    return kNone;
}
