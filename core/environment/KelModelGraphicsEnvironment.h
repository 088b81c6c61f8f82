#pragma once
// The world the graphics events see, as the model gives it without a display: a font manager (the
// program's, or one of its own), the installed terminals (the edition's built-in terminal first, then each
// *.cfg of the edition folder's conf/), the document's font and terminal configuration, the display
// geometry of the data accessor, and the graphics track's registered images and bitmaps. The program and
// vosk-generate each hold one in their model registry for as long as any document lives: events keep
// pointers to its terminals.

#include "graphics/KelGraphicsEnvironment.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KelDisplayConfig;
class KelFontManager;
class KelModelRegistry;

class KelModelGraphicsEnvironment : public KelGraphicsEnvironment {
public:
    // The font manager is not owned and outlives the environment; without one it keeps its own.
    explicit KelModelGraphicsEnvironment(KelFontManager* fonts = nullptr);
    ~KelModelGraphicsEnvironment() override;
    KelModelGraphicsEnvironment(const KelModelGraphicsEnvironment&) = delete;
    KelModelGraphicsEnvironment& operator=(const KelModelGraphicsEnvironment&) = delete;

    // Replaces the terminal list: the built-in terminal of the edition, then every conf/*.cfg of the
    // edition folder that reads, in file-name order (a file that does not read is passed over). Called
    // before any document exists. False when the built-in terminal cannot be made.
    bool LoadTerminals(const std::string& editionDir, std::int32_t editionCode);
    std::size_t GetTerminalCount() const { return m_terminals.size(); }
    const KelDisplayConfig* GetTerminalAt(std::size_t n) const;

    // Puts the environment into the registry.
    void Register(KelModelRegistry& registry) const;

    KelFontManager* GetFontManager() const override { return m_fonts; }
    // The first terminal of that exact name.
    const KelDisplayConfig* FindTerminal(const std::string& name) const override;
    std::string GetTerminalName(const KelDisplayConfig& config) const override;
    KelFont* GetDocumentFont(const KelDataRoot* root) const override;
    const KelDisplayConfig* GetDocumentDisplayConfig(const KelDataRoot* root) const override;
    // A graphics track lays its events out for its document's terminal.
    const KelDisplayConfig* GetTrackDisplayConfig(const KelTrack* track) const override;
    KelSize GetTrackAreaSize(const KelTrack* track) const override;
    bool GetDisplayGeometry(const KelDataRoot* root, KelPlacementGeometry& out) const override;
    const KelImageData* FindImage(const KelTrack* track, int number) const override;
    bool FindBitmapRect(const KelTrack* track, int number, KelRect& out) const override;

private:
    std::unique_ptr<KelFontManager> m_ownFonts;
    KelFontManager* m_fonts = nullptr;
    std::vector<std::unique_ptr<KelDisplayConfig>> m_terminals;
};
