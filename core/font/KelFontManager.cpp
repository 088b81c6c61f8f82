/*
 * Keeps the list of fonts and the one standard glyph table whose raw pointer each font gets from
 * CreateFont. The table must therefore outlive the fonts, and every path that drops it clears the
 * fonts first. InitStandardFont has to run before CreateFont, because a font takes the table
 * pointer at its creation.
 */
#include "core/font/KelFontManager.h"

#include "core/KelEdition.h"
#include "core/font/KelPictogramLibrary.h"

#include <algorithm>
#include <new>

KelFontManager::~KelFontManager()
{
    m_fonts.clear();
    m_standardTable.reset();
    const KelPictogramLibrary& lib = KelGetPictogramLibrary();
    // The library is shut down only if InitPictogramLibrary got past its edition check; either
    // entry point may be null.
    if (m_pictogramsInitialised && lib.terminate) {
        lib.terminate();
    }
}

KelFont* KelFontManager::CreateFont(const KelFontDescription& description, int kind, void* companion)
{
    std::unique_ptr<KelFont> font(new (std::nothrow) KelFont);
    if (!font) {
        return nullptr;
    }
    font->Setup(description, m_standardTable.get(), kind, companion);
    // The manager stays the owner. Growth of the list moves only the smart pointers, so the
    // returned address holds until the font is released or InitStandardFont clears the list.
    m_fonts.push_back(std::move(font));
    return m_fonts.back().get();
}

KelFont* KelFontManager::FindFont(const KelFontDescription& description, int kind) const
{
    for (const auto& font : m_fonts) {
        // The companion is not compared, so fonts that differ only in it count as the same one;
        // the earliest created wins.
        if (font->GetKind() == kind && font->GetDescription() == description) {
            return font.get();
        }
    }
    return nullptr;
}

void KelFontManager::ReleaseFont(KelFont* font)
{
    std::erase_if(m_fonts, [font](const std::unique_ptr<KelFont>& f) { return f.get() == font; });
}

void KelFontManager::ReleaseFontsOfKind(int kind)
{
    std::erase_if(m_fonts, [kind](const std::unique_ptr<KelFont>& f) { return f->GetKind() == kind; });
}

void KelFontManager::InitPictogramLibrary()
{
    int setCode = 0;
    switch (KelGetCurrentEdition()) {
    case kKelEditionArvo:
        setCode = 2;
        break;
    case kKelEditionPellinor:
        setCode = 1;
        break;
    case kKelEditionZandrel:
        setCode = 5;
        break;
    default:
        return;
    }
    const KelPictogramLibrary& lib = KelGetPictogramLibrary();
    if (lib.initialize) {
        lib.initialize(static_cast<std::uint32_t>(setCode));
    }
    m_pictogramsInitialised = true;
}

bool KelFontManager::InitStandardFont()
{
    // A failure further down leaves no fonts and a null standard table, not the earlier state.
    m_fonts.clear();
    m_standardTable.reset();
    const KelGlyphTableFactory factory = KelGetGlyphTableFactory();
    if (!factory) {
        return false;
    }
    std::unique_ptr<KelFontGlyphTable> table = factory();
    const std::uint8_t builtIn[1] = {0};
    // Outside the pictogram editions the one zero byte is no "CFNT" record and loading fails.
    if (!table || !table->Load(builtIn, sizeof builtIn)) {
        return false;
    }
    m_standardTable = std::move(table);
    return true;
}

// The table goes to the caller, who must keep it alive as long as the font, which was set up with
// its raw pointer.
bool KelFontManager::CloneStandardFont(const KelFontDescription& description,
                                       std::unique_ptr<KelFontGlyphTable>& table, KelFont& font) const
{
    const KelGlyphTableFactory factory = KelGetGlyphTableFactory();
    if (!m_standardTable || !factory) {
        return false;
    }
    table = factory();
    std::size_t size = 0;
    const std::uint8_t* source = m_standardTable->GetSourceBuffer(&size);
    const std::vector<std::uint8_t> copy(source, source + size);
    if (!table || !table->Load(copy.data(), copy.size())) {
        return false;
    }
    font.Setup(description, table.get(), 0, nullptr);
    const std::size_t glyphBytes = static_cast<std::size_t>(std::max(m_standardTable->GetGlyphByteSize(), 0));
    std::vector<std::uint8_t> glyph(glyphBytes);
    // Two rows of 94 cells, 0x2E21 to 0x2E7E and 0x2F21 to 0x2F7E, make the 188 user glyphs; codes
    // the standard table does not return are left as loaded.
    for (std::uint16_t row : {0x2E, 0x2F}) {
        for (std::uint16_t cell = 0x21; cell <= 0x7E; ++cell) {
            const auto code = static_cast<std::uint16_t>(row << 8 | cell);
            if (m_standardTable->GetGlyph(0x2442, code, glyph.data(), glyph.size())) {
                table->SetGlyph(0x2442, code, glyph.data(), glyph.size());
            }
        }
    }
    return true;
}
