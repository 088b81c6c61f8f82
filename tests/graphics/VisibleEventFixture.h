#pragma once
// The world the visible events see in the tests: a font manager, the installed terminals, the document's
// font and terminal, a geometry, and registered images by number.

#include "GfxTestObjects.h"

#include "core/font/KelFontManager.h"
#include "graphics/KelGraphicsEnvironment.h"
#include "graphics/KelImageData.h"
#include "terminal/config/KelDisplayConfig.h"
#include "tests/support/KelTestRegistry.h"

#include <map>
#include <memory>

class TestEnvironment : public KelGraphicsEnvironment {
public:
    TestEnvironment();

    KelFontManager* GetFontManager() const override { return &m_fonts; }
    const KelDisplayConfig* FindTerminal(const std::string& name) const override;
    std::string GetTerminalName(const KelDisplayConfig& config) const override { return config.GetName(); }
    KelFont* GetDocumentFont(const KelDataRoot*) const override { return documentFont; }
    const KelDisplayConfig* GetDocumentDisplayConfig(const KelDataRoot*) const override { return &rootTerminal; }
    const KelDisplayConfig* GetTrackDisplayConfig(const KelTrack*) const override { return trackTerminal; }
    KelSize GetTrackAreaSize(const KelTrack*) const override { return areaSize; }
    bool GetDisplayGeometry(const KelDataRoot*, KelPlacementGeometry& out) const override;
    const KelImageData* FindImage(const KelTrack*, int number) const override;
    bool FindBitmapRect(const KelTrack*, int number, KelRect& out) const override;

    // Registers an image under its number.
    KelImageData& AddImage(std::unique_ptr<KelImageData> image);

    mutable KelFontManager m_fonts;
    KelFont* documentFont = nullptr;
    KelDisplayConfig rootTerminal;
    KelDisplayConfig installedA;
    KelDisplayConfig installedB;
    const KelDisplayConfig* trackTerminal = &installedA;
    KelPlacementGeometry geometry{{240, 240}, {0, 0, 240, 240}, {240, 240}};
    KelSize areaSize{240, 240};
    std::map<int, std::unique_ptr<KelImageData>> images;
    std::map<int, KelRect> bitmaps;

private:
    KelRegistryOverlay m_registry;
};

// A document with a track and a block, and the environment above.
struct VisibleFixture {
    TestEnvironment environment;
    GfxDocumentFixture doc;
};
