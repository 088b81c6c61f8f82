#pragma once
// One terminal font at one size: cell sizes, 1-bit glyphs of any code (from the system font of the code
// page, or from the user font's glyph table) and 32-bit pictogram images through the pictogram library.

#include "core/KelArchive.h"
#include "core/font/KelFontGlyphTable.h"
#include "core/font/KelSystemFont.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct KelFontDescription {
    std::int32_t first = 0;
    std::int32_t charWidth = 0;
    std::int32_t charHeight = 0;
    std::int32_t glyphX = 0;
    std::int32_t glyphY = 0;
    std::int32_t cellWidth = 0;
    std::int32_t cellHeight = 0;
    bool operator==(const KelFontDescription&) const = default;
};

struct KelSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const KelSize&) const = default;
};

// A pictogram asked of a font: the pixels come back as 0x00RRGGBB, rows bottom-up, width x height.
struct KelPictogramRequest {
    std::uint16_t pageWord = 0; // set j: 0x24 x 256 + page letter
    std::uint32_t code = 0;     // set j: the segment byte; k and e: the Shift-JIS code
    int width = 0;
    int height = 0;
    std::uint32_t background = 0; // 0x00RRGGBB
    bool wantMask = false;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> mask; // rows top-down, 1 where the pictogram is not transparent
};

enum class KelFontKind : int { Edit = 0, Surface = 1, Document = 2, TextEvent = 3 };

class KelFont {
public:
    KelFont() = default;
    KelFont(const KelFont&) = delete;
    KelFont& operator=(const KelFont&) = delete;
    virtual ~KelFont() = default;

    bool Setup(const KelFontDescription& description, KelFontGlyphTable* table, int kind, void* companion);
    void GetDescription(KelFontDescription* out) const;
    const KelFontDescription& GetDescription() const { return m_description; }
    std::string GetName() const;
    KelSize GetCellSize() const;
    KelSize GetEffectiveGlyphSize() const { return {m_glyphWidth, m_glyphHeight}; }
    int GetKind() const { return m_kind; }
    void* GetCompanion() const { return m_companion; }
    KelFontGlyphTable* GetGlyphTable() const { return m_table; }
    bool HasSystemFonts() const { return m_systemFonts[0] != nullptr; }
    const KelSystemFont* GetSystemFont(int zoom) const;

    bool DrawGdiGlyph(std::uint32_t code, std::uint8_t* out, std::size_t size) const;
    bool GetGlyph(std::uint16_t word, std::uint16_t code, std::uint8_t* out, std::size_t size) const;
    bool GetUserGlyph(std::uint16_t word, std::uint16_t code, std::uint8_t* out, std::size_t size) const;
    bool GetScaledGlyph(std::uint16_t word, std::uint16_t code, std::uint8_t* out, std::size_t size) const;
    bool GetUserGlyphFilled(std::uint16_t word, std::uint16_t code, std::uint8_t* out,
                            std::size_t size) const;
    bool GetUserGlyphScaled(std::uint16_t word, std::uint16_t code, std::uint8_t* out,
                            std::size_t size) const;
    bool GetZoomedGlyph(std::uint32_t code, std::uint8_t* out, std::size_t size, int zoom) const;
    bool GetGlyphBits(std::uint16_t word, std::uint16_t code, const std::uint8_t** bits,
                      std::size_t* size) const;
    int FindNextGlyphRange(std::uint16_t word, std::uint16_t code) const;

    int GetUserFontRecordSize() const;
    void WriteUserFont(KelArchive& archive) const;
    bool ReadUserFont(KelArchive& archive);

    int GetArvoPictogramCode(int i) const;
    int GetArvoPictogramGlyphCode(int i) const;
    int CountArvoPictograms() const;
    int GetZandrelPictogramCode(int i) const;
    int CountZandrelPictograms() const;

    bool GetPictogramImageJ(KelPictogramRequest& request) const;
    bool GetPictogramImageK(KelPictogramRequest& request) const;
    bool GetPictogramImageE(KelPictogramRequest& request) const;

private:
    void CreateGdiFonts();

    KelFontDescription m_description;
    KelFontGlyphTable* m_table = nullptr;
    std::array<std::unique_ptr<KelSystemFont>, 4> m_systemFonts;
    int m_kind = 0;
    void* m_companion = nullptr;
    int m_glyphWidth = 0;
    int m_glyphHeight = 0;
};

bool IsMotionPictogramJ(std::uint16_t word);
bool IsArvoPictogramCode(std::uint32_t code);
bool IsZandrelPictogramCode(std::uint32_t code);
bool IsUndefinedSjisCode(std::uint32_t code);

// GDI character set of the system code page.
int GetAnsiCharSet();
