#pragma once
// Creates, shares and deletes every terminal font, and owns the standard glyph table that all of them
// share, so the user font is one for the whole program.

#include "core/font/KelFont.h"

#include <memory>
#include <vector>

class KelFontManager {
public:
    KelFontManager() = default;
    KelFontManager(const KelFontManager&) = delete;
    KelFontManager& operator=(const KelFontManager&) = delete;
    ~KelFontManager();

    KelFont* CreateFont(const KelFontDescription& description, int kind, void* companion);
    KelFont* FindFont(const KelFontDescription& description, int kind) const;
    void ReleaseFont(KelFont* font);
    void ReleaseFontsOfKind(int kind);
    void InitPictogramLibrary();
    bool InitStandardFont();
    // A font of kind 0 on a new table loaded like the standard one, with its 188 user glyphs.
    bool CloneStandardFont(const KelFontDescription& description, std::unique_ptr<KelFontGlyphTable>& table,
                           KelFont& font) const;

    KelFontGlyphTable* GetStandardTable() const { return m_standardTable.get(); }
    std::size_t CountFonts() const { return m_fonts.size(); }

private:
    std::vector<std::unique_ptr<KelFont>> m_fonts;
    std::unique_ptr<KelFontGlyphTable> m_standardTable;
    bool m_pictogramsInitialised = false;
};
