#pragma once
// The glyph table of a terminal's user font: 1-bit glyphs by character-set word and code. In the editions
// with pictograms it is the built-in "11 x 12 Standard Font", whose ranges list what the terminal's own
// font covers (blank glyphs that refuse drawing) and whose 188 user-font codes (JIS rows 0x2E and 0x2F)
// the user draws; those live in glyph blocks. Stored as the big-endian "CFNT" record, or "DMMY".
//
// A glyph is a continuous bit stream: width x height bits, row by row, most significant bit first.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class KelArchive;

// Character-set words of a glyph request.
constexpr std::uint16_t kKelCharsetJis = 0x2442;    // "$B": JIS X 0208 codes
constexpr std::uint16_t kKelCharsetSingleByte = 14; // single-byte codes
constexpr std::uint16_t kKelCharsetAny = 0;         // Shift-JIS or single-byte, resolved on lookup

struct KelGlyphRange {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    std::uint32_t dataOffset = 0;
    std::uint16_t charsetWord = 0;
    std::uint8_t* data = nullptr; // not owned

    int Count() const { return data ? last - first + 1 : 0; }
    bool Holds(std::uint16_t word, std::uint16_t code) const
    {
        return data && charsetWord == word && first <= code && code <= last;
    }
};

class KelGlyphTable {
public:
    static constexpr int kMaxRanges = 91;
    static constexpr int kMaxBlockRanges = 96;
    static constexpr std::size_t kMaxNameLength = 255;
    static constexpr const char* kStandardFontName = "11 x 12 Standard Font";

    KelGlyphTable();
    ~KelGlyphTable();
    KelGlyphTable(const KelGlyphTable&) = delete;
    KelGlyphTable& operator=(const KelGlyphTable&) = delete;

    // In the editions with pictograms the table becomes the built-in standard font (the buffer is kept,
    // its contents unused); elsewhere the buffer must hold a "CFNT" record, whose glyphs stay in it.
    // False when the buffer is no such record, or when a range runs past it (the ranges before it stay).
    bool Load(const std::uint8_t* buffer, std::size_t size);
    const std::vector<std::uint8_t>& GetSourceBuffer() const { return m_source; }

    const std::string& GetName() const { return m_name; }
    // The seven 16-bit font values kept with the name; the last three are glyph width, height, bytes.
    const std::int16_t* GetFontValues() const { return m_values; }
    int GetGlyphWidth() const { return m_values[4]; }
    int GetGlyphHeight() const { return m_values[5]; }
    int GetGlyphByteSize() const { return m_values[6]; }

    const KelGlyphRange* FindRange(std::uint16_t word, std::uint16_t code) const;
    // The range holding the nearest code after `code` in the same row (high byte), or none.
    const KelGlyphRange* FindNextRange(std::uint16_t word, std::uint16_t code) const;

    bool GetGlyph(std::uint16_t word, std::uint16_t code, std::uint8_t* out, std::size_t size) const;
    bool GetGlyphBits(std::uint16_t word, std::uint16_t code, const std::uint8_t** bits,
                      std::size_t* size) const;
    // True when the glyph was stored; built-in ranges and cells outside 0x21-0x7E refuse it.
    bool SetGlyph(std::uint16_t word, std::uint16_t code, const std::uint8_t* glyph, std::size_t size);

    // The user-font record: "CFNT" with the 188 user-font glyphs, or "DMMY" in the plain editions.
    void Write(KelArchive& archive) const;
    // True when a whole "CFNT" record of this font was read. On false the glyphs read before the fault
    // stay stored and GetReadError says what was wrong.
    bool Read(KelArchive& archive);
    const std::string& GetReadError() const { return m_readError; }

    // The ranges of one row's glyph block, in code order (empty when the row has no block).
    std::vector<KelGlyphRange> GetBlockRanges(std::uint16_t word, std::uint8_t row) const;

    // The size of the record Write makes.
    std::size_t GetRecordSize() const;

private:
    struct Block;

    void Clear();
    void MakeStandardFont(std::int32_t edition);
    bool LoadRecord(const std::uint8_t* buffer, std::size_t size);
    void AddRange(std::uint16_t word, std::uint16_t first, std::uint16_t last, std::uint8_t* data,
                  std::uint32_t offset);
    bool IsBuiltIn(const KelGlyphRange& range) const;
    Block* FindBlock(std::uint16_t word, std::uint8_t row) const;
    Block* TakeBlock(std::uint16_t word, std::uint8_t row);
    const KelGlyphRange* FindExact(std::uint16_t word, std::uint16_t code) const;
    // The range of a request and the code within it, after the request's conversions.
    std::pair<const KelGlyphRange*, std::uint16_t> Locate(std::uint16_t word, std::uint16_t code) const;
    bool StoreInBlock(std::uint16_t word, std::uint16_t code, const std::uint8_t* glyph);
    bool StoreInPlace(std::uint16_t word, std::uint16_t code, const std::uint8_t* glyph, bool& refused);

    std::vector<std::uint8_t> m_source;
    std::vector<std::uint8_t> m_blank; // shared data of the built-in ranges: always zero
    std::vector<KelGlyphRange> m_ranges;
    std::string m_name;
    std::int16_t m_values[7] = {};
    std::unique_ptr<Block> m_blocks; // newest first
    std::string m_readError;
};
