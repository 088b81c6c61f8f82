/*
 * Presents one owned core table through the interface the fonts use. Calls pass straight to that
 * table, so glyphs set, loaded or read through the adapter are what later lookups and writes work
 * on.
 */
#pragma once
// The core glyph table as the fonts see it. The default glyph-table factory makes these.

#include "core/KelGlyphTable.h"
#include "core/font/KelFontGlyphTable.h"

class KelGlyphTableAdapter : public KelFontGlyphTable {
public:
    std::string GetName() const override { return m_table.GetName(); }
    // The bounds check makes an index outside 0 to 6 answer 0 instead of reaching the array.
    int GetFontValue(int i) const override { return i >= 0 && i < 7 ? m_table.GetFontValues()[i] : 0; }
    bool GetGlyph(std::uint16_t word, std::uint16_t code, std::uint8_t* out, std::size_t size) const override
    {
        return m_table.GetGlyph(word, code, out, size);
    }
    bool GetGlyphBits(std::uint16_t word, std::uint16_t code, const std::uint8_t** bits,
                      std::size_t* size) const override
    {
        return m_table.GetGlyphBits(word, code, bits, size);
    }
    bool SetGlyph(std::uint16_t word, std::uint16_t code, const std::uint8_t* glyph,
                  std::size_t size) override
    {
        return m_table.SetGlyph(word, code, glyph, size);
    }
    int FindNextRange(std::uint16_t word, std::uint16_t code) const override;
    bool Load(const std::uint8_t* buffer, std::size_t size) override { return m_table.Load(buffer, size); }
    // size is written unconditionally, so it must point to a valid variable.
    const std::uint8_t* GetSourceBuffer(std::size_t* size) const override
    {
        *size = m_table.GetSourceBuffer().size();
        return m_table.GetSourceBuffer().data();
    }
    void Write(KelArchive& archive) const override { m_table.Write(archive); }
    bool Read(KelArchive& archive) override { return m_table.Read(archive); }

    // The reference is to the adapter's own member, so it must not be used after the adapter is
    // destroyed.
    KelGlyphTable& GetTable() { return m_table; }

private:
    KelGlyphTable m_table;
};
