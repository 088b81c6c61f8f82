#pragma once
// What a font needs of its glyph table (the user font and the built-in "11 x 12 Standard Font"). The core
// table answers it through KelGlyphTableAdapter, the default factory; a model registry may name another
// (tests use a fake).

#include "core/KelArchive.h"
#include "core/KelModelValues.h"

#include <cstdint>
#include <memory>
#include <string>

class KelFontGlyphTable {
public:
    virtual ~KelFontGlyphTable() = default;
    virtual std::string GetName() const = 0;
    // Value i of the seven font values (0: the first, 4 and 5: glyph width and height, 6: byte size).
    virtual int GetFontValue(int i) const = 0;
    int GetGlyphWidth() const { return GetFontValue(4); }
    int GetGlyphHeight() const { return GetFontValue(5); }
    int GetGlyphByteSize() const { return GetFontValue(6); }
    virtual bool GetGlyph(std::uint16_t word, std::uint16_t code, std::uint8_t* out,
                          std::size_t size) const = 0;
    virtual bool GetGlyphBits(std::uint16_t word, std::uint16_t code, const std::uint8_t** bits,
                              std::size_t* size) const = 0;
    virtual bool SetGlyph(std::uint16_t word, std::uint16_t code, const std::uint8_t* glyph,
                          std::size_t size) = 0;
    // The first code after `code` in the same row that a range holds, or -1.
    virtual int FindNextRange(std::uint16_t word, std::uint16_t code) const = 0;
    virtual bool Load(const std::uint8_t* buffer, std::size_t size) = 0;
    virtual const std::uint8_t* GetSourceBuffer(std::size_t* size) const = 0;
    virtual void Write(KelArchive& archive) const = 0;
    virtual bool Read(KelArchive& archive) = 0;
};

// The installed registry's factory, or the core table's.
KelGlyphTableFactory KelGetGlyphTableFactory();
