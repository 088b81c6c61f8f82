/*
 * Holds the glyph bitmaps of a font as ranges of codes and lets single glyphs be added or
 * replaced. Load fills the range list, either from a font record or with blank built-in ranges,
 * and lookups turn a charset word and a code into a range and an offset in its data. SetGlyph
 * overwrites a glyph where it lies or, for a code without a range, puts it into a block for that
 * row. Blocks are searched before the loaded ranges. Write and Read carry user glyphs through an
 * archive, and Read needs the matching font loaded first.
 */
#include "core/KelGlyphTable.h"

#include "core/KelArchive.h"
#include "core/KelEdition.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr std::uint8_t kFirstCell = 0x21;
constexpr std::uint8_t kLastCell = 0x7E;
constexpr int kCellsPerRow = kLastCell - kFirstCell + 1; // 94
// The rows Write saves: 2 x 94 = 188 codes. MakeStandardFont gives them no range, so SetGlyph can
// fill them.
constexpr std::uint16_t kUserFontRows[] = {0x2E, 0x2F};

bool IsSjisLead(unsigned b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsDoubleByteSjis(std::uint16_t code)
{
    // The trail byte skips 0x7F, and a code below 0x100 has lead byte 0 and so is not double-byte.
    const unsigned lo = code & 0xFF;
    return IsSjisLead(code >> 8) && lo >= 0x40 && lo <= 0xFC && lo != 0x7F;
}

// Each lead byte covers two JIS rows, and a trail byte from 0x9F up means the second. 0x82A0:
// (0x82 - 0x81) * 2 + 0x21 = 0x23, one more for the trail gives row 0x24, cell 0xA0 - 0x7E = 0x22,
// so 0x2422. The code must have passed IsDoubleByteSjis.
std::uint16_t SjisToJisCode(std::uint16_t code)
{
    unsigned hi = code >> 8;
    unsigned lo = code & 0xFF;
    // Closes the gap between the two lead ranges, so that 0xE0 follows directly on 0x9F.
    if (hi >= 0xE0)
        hi -= 0x40;
    unsigned row = (hi - 0x81) * 2 + 0x21;
    unsigned cell;
    if (lo >= 0x9F) {
        ++row;
        cell = lo - 0x7E;
    } else {
        // The extra 1 makes up for the unused trail byte 0x7F: 0x7E gives cell 0x5F and 0x80 gives
        // 0x60.
        cell = lo - 0x1F - (lo >= 0x80 ? 1 : 0);
    }
    return static_cast<std::uint16_t>((row << 8) | cell);
}

// Requests with the word 0 or 14 for a double-byte Shift-JIS code look up its JIS code under "$B".
std::pair<std::uint16_t, std::uint16_t> ResolveRequest(std::uint16_t word, std::uint16_t code)
{
    if ((word == kKelCharsetAny || word == kKelCharsetSingleByte) && IsDoubleByteSjis(code))
        return {kKelCharsetJis, SjisToJisCode(code)};
    return {word, code};
}

// Big-endian reading over the bytes of a record, each read checked against what is left.
class BeReader {
public:
    BeReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t Left() const { return m_size - m_pos; }
    std::size_t Position() const { return m_pos; }
    bool Has(std::size_t n) const { return n <= Left(); }
    // U8, U16 and Take do not test the bounds themselves; the caller must have asked Has for the
    // bytes first.
    std::uint8_t U8() { return m_data[m_pos++]; }
    std::uint16_t U16()
    {
        const std::uint16_t v = static_cast<std::uint16_t>((m_data[m_pos] << 8) | m_data[m_pos + 1]);
        m_pos += 2;
        return v;
    }
    const std::uint8_t* Take(std::size_t n)
    {
        const std::uint8_t* p = m_data + m_pos;
        m_pos += n;
        return p;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

std::string NameFromBytes(const std::uint8_t* bytes, std::size_t n)
{
    std::string name;
    for (std::size_t i = 0; i < n; ++i) {
        // Drops the zero padding that Write adds, so a padded name compares equal to the plain
        // one.
        if (bytes[i] != 0)
            name.push_back(static_cast<char>(bytes[i]));
    }
    return name;
}

std::size_t PaddedNameLength(std::size_t n)
{
    // Rounds up so that the length byte and the name together fill a multiple of four: 3 stays 3,
    // 4 becomes 7, 10 becomes 11.
    return 4 * ((n + 4) / 4) - 1;
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

} // namespace

// Glyph storage for one row of one charset word. Its ranges may point into the block's own data or
// still into the data of the loaded font.
struct KelGlyphTable::Block {
    std::uint16_t word = 0;
    std::uint8_t row = 0;
    std::vector<std::uint8_t> data; // 94 glyphs once allocated; never resized after, ranges point in
    std::vector<KelGlyphRange> ranges;
    std::unique_ptr<Block> next;

    // Comparing start addresses is enough because a range keeps the start of its storage in `data`
    // and its position in `dataOffset`.
    bool Owns(const KelGlyphRange& r) const { return !data.empty() && r.data == data.data(); }
};

KelGlyphTable::KelGlyphTable() = default;

KelGlyphTable::~KelGlyphTable()
{
    // Unlink iteratively so a long block chain cannot exhaust the stack.
    while (m_blocks)
        m_blocks = std::move(m_blocks->next);
}

void KelGlyphTable::Clear()
{
    // The blocks go together with the source and blank bytes, since their ranges may point into
    // either.
    while (m_blocks)
        m_blocks = std::move(m_blocks->next);
    m_ranges.clear();
    m_blank.clear();
    m_source.clear();
    m_name.clear();
    std::fill(std::begin(m_values), std::end(m_values), 0);
}

bool KelGlyphTable::Load(const std::uint8_t* buffer, std::size_t size)
{
    Clear();
    // The ranges will point into this copy, so the caller's buffer need not outlive the call.
    if (buffer && size)
        m_source.assign(buffer, buffer + size);
    const std::int32_t edition = KelGetCurrentEdition();
    // These editions use the built-in font whatever the buffer holds, and loading it succeeds even
    // without a buffer.
    if (KelEditionHasPictograms(edition)) {
        MakeStandardFont(edition);
        return true;
    }
    return LoadRecord(m_source.data(), m_source.size());
}

void KelGlyphTable::AddRange(std::uint16_t word, std::uint16_t first, std::uint16_t last, std::uint8_t* data,
                             std::uint32_t offset)
{
    m_ranges.push_back(KelGlyphRange{first, last, offset, word, data});
}

void KelGlyphTable::MakeStandardFont(std::int32_t edition)
{
    m_name = kStandardFontName;
    // The seventh value, 18, is the one LoadRecord takes as the bytes of a glyph.
    const std::int16_t values[7] = {12, 12, 0, 0, 12, 12, 18};
    std::copy(std::begin(values), std::end(values), m_values);
    // One zero block serves every built-in range: the widest is the single-byte range of 224 codes.
    m_blank.assign(224 * static_cast<std::size_t>(GetGlyphByteSize()), 0);
    std::uint8_t* blank = m_blank.data();

    // One range per row, because TakeBlock and FindNextRange work row by row.
    auto addRows = [&](unsigned firstRow, unsigned lastRow) {
        for (unsigned row = firstRow; row <= lastRow; ++row) {
            AddRange(kKelCharsetJis, static_cast<std::uint16_t>(row << 8 | kFirstCell),
                     static_cast<std::uint16_t>(row << 8 | kLastCell), blank, 0);
        }
    };
    AddRange(kKelCharsetSingleByte, 0x20, 0xFF, blank, 0);
    addRows(0x21, 0x28);
    addRows(0x30, 0x74);
    switch (edition) {
    case kKelEditionPellinor: {
        // Page words 0x24 x 256 + page letter; codes are the escape segment bytes.
        const std::pair<char, std::uint16_t> pages[] = {{'G', 0x7A}, {'E', 0x7A}, {'F', 0x7A},
                                                        {'O', 0x6D}, {'P', 0x6C}, {'Q', 0x5E}};
        for (const auto& [letter, last] : pages)
            AddRange(static_cast<std::uint16_t>(0x2400 | letter), 0x21, last, blank, 0);
        break;
    }
    case kKelEditionArvo:
        addRows(0x8B, 0x8D);
        AddRange(kKelCharsetJis, 0x8E21, 0x8E67, blank, 0);
        break;
    case kKelEditionZandrel:
        addRows(0x90, 0x92);
        AddRange(kKelCharsetJis, 0x8F21, 0x8F50, blank, 0);
        break;
    default:
        break;
    }
}

// `buffer` must be the start of m_source, because the stored offsets are positions in it. A fault
// in the header clears the table, while a fault in the ranges keeps those already read.
bool KelGlyphTable::LoadRecord(const std::uint8_t* buffer, std::size_t size)
{
    BeReader in(buffer, size);
    auto notARecord = [this] {
        Clear();
        return false;
    };
    if (!in.Has(5) || std::memcmp(in.Take(4), "CFNT", 4) != 0)
        return notARecord();
    const std::size_t nameLength = in.U8();
    // The name, seven 16-bit values and the two count bytes are checked at once, so the reads up
    // to the block loop need no further test.
    if (!in.Has(nameLength + 7 * 2 + 2))
        return notARecord();
    m_name = NameFromBytes(in.Take(nameLength), nameLength);
    for (auto& v : m_values)
        v = static_cast<std::int16_t>(in.U16());
    // The value is signed; zero or a negative size would leave no way to step through the glyphs.
    const std::size_t glyphBytes = m_values[6] > 0 ? static_cast<std::size_t>(m_values[6]) : 0;
    if (glyphBytes == 0)
        return notARecord();
    const unsigned blockCount = in.U8();
    in.U8(); // reserved

    // From here a fault ends the loading; the ranges read before it stay.
    for (unsigned b = 0; b < blockCount; ++b) {
        if (!in.Has(4))
            return false;
        const std::uint16_t word = in.U16();
        const unsigned rangeCount = in.U16();
        for (unsigned r = 0; r < rangeCount; ++r) {
            if (!in.Has(4))
                return false;
            const std::uint16_t first = in.U16();
            const std::size_t count = in.U16();
            // Skipped before the end is computed, since first + count - 1 would lie below `first`.
            if (count == 0)
                continue;
            // The last code may be 0xFFFF but not beyond: first 0xFFF0 allows a count of 16, not
            // 17.
            if (first + count - 1 > 0xFFFF || count * glyphBytes > in.Left() ||
                m_ranges.size() >= static_cast<std::size_t>(kMaxRanges))
                return false;
            const auto offset = static_cast<std::uint32_t>(in.Position());
            in.Take(count * glyphBytes);
            AddRange(word, first, static_cast<std::uint16_t>(first + count - 1), m_source.data(), offset);
        }
    }
    return true;
}

bool KelGlyphTable::IsBuiltIn(const KelGlyphRange& range) const
{
    // The empty test keeps a table without built-in glyphs from matching on the address of an
    // empty vector.
    return !m_blank.empty() && range.data == m_blank.data();
}

KelGlyphTable::Block* KelGlyphTable::FindBlock(std::uint16_t word, std::uint8_t row) const
{
    for (Block* b = m_blocks.get(); b; b = b->next.get()) {
        if (b->word == word && b->row == row)
            return b;
    }
    return nullptr;
}

const KelGlyphRange* KelGlyphTable::FindExact(std::uint16_t word, std::uint16_t code) const
{
    // The block comes first so that its glyphs hide the loaded ones. Both lists are searched
    // backwards, so where ranges overlap the later one wins.
    if (const Block* block = FindBlock(word, static_cast<std::uint8_t>(code >> 8))) {
        for (auto it = block->ranges.rbegin(); it != block->ranges.rend(); ++it) {
            if (it->Holds(word, code))
                return &*it;
        }
    }
    for (auto it = m_ranges.rbegin(); it != m_ranges.rend(); ++it) {
        if (it->Holds(word, code))
            return &*it;
    }
    return nullptr;
}

// Returns the range together with the code to count from its start, which is the JIS code when the
// request was converted. Callers must use that code, not the one they asked with.
std::pair<const KelGlyphRange*, std::uint16_t> KelGlyphTable::Locate(std::uint16_t word,
                                                                     std::uint16_t code) const
{
    const auto [w, c] = ResolveRequest(word, code);
    if (const KelGlyphRange* range = FindExact(w, c))
        return {range, c};
    // A request with the word 0 gets a second try among the single-byte glyphs, with the code as
    // it was given.
    if (word == kKelCharsetAny)
        return {FindExact(kKelCharsetSingleByte, code), code};
    return {nullptr, code};
}

const KelGlyphRange* KelGlyphTable::FindRange(std::uint16_t word, std::uint16_t code) const
{
    return Locate(word, code).first;
}

// Finds the range with the nearest code above the given one in the same row. The range may begin
// below that code: from 0x2E30, a range 0x2E21 to 0x2E40 counts as starting at 0x2E31. On a tie
// the first one met stays, so a block's range goes before a loaded one.
const KelGlyphRange* KelGlyphTable::FindNextRange(std::uint16_t word, std::uint16_t code) const
{
    // Plain names: clang 14 cannot capture structured bindings in the lambda below.
    const auto request = ResolveRequest(word, code);
    const std::uint16_t w = request.first;
    const std::uint16_t c = request.second;
    const unsigned row = c >> 8;
    const KelGlyphRange* best = nullptr;
    unsigned bestCode = 0;
    auto consider = [&](const KelGlyphRange& r) {
        if (!r.data || r.charsetWord != w || r.last <= c || (r.first >> 8) != row)
            return;
        // The sum is unsigned int, so it does not wrap to 0 at 0xFFFF.
        const unsigned next = std::max<unsigned>(r.first, c + 1u);
        if (!best || next < bestCode) {
            best = &r;
            bestCode = next;
        }
    };
    if (const Block* block = FindBlock(w, static_cast<std::uint8_t>(row))) {
        for (auto it = block->ranges.rbegin(); it != block->ranges.rend(); ++it)
            consider(*it);
    }
    for (auto it = m_ranges.rbegin(); it != m_ranges.rend(); ++it)
        consider(*it);
    return best;
}

// Hands out a pointer into the table's own storage, which Clear and Load invalidate. Either output
// may be null.
bool KelGlyphTable::GetGlyphBits(std::uint16_t word, std::uint16_t code, const std::uint8_t** bits,
                                 std::size_t* size) const
{
    const auto [range, at] = Locate(word, code);
    if (!range || GetGlyphByteSize() <= 0)
        return false;
    const std::size_t glyphBytes = static_cast<std::size_t>(GetGlyphByteSize());
    // With 18-byte glyphs and a range from 0x2E21, code 0x2E23 lies 2 * 18 = 36 bytes past the
    // range's offset.
    if (bits)
        *bits = range->data + range->dataOffset + static_cast<std::size_t>(at - range->first) * glyphBytes;
    if (size)
        *size = glyphBytes;
    return true;
}

bool KelGlyphTable::GetGlyph(std::uint16_t word, std::uint16_t code, std::uint8_t* out,
                             std::size_t size) const
{
    // A buffer that is too small is refused untouched; in a larger one only the first glyph's
    // worth of bytes is written.
    if (!out || GetGlyphByteSize() <= 0 || size < static_cast<std::size_t>(GetGlyphByteSize()))
        return false;
    const std::uint8_t* bits = nullptr;
    std::size_t glyphBytes = 0;
    if (!GetGlyphBits(word, code, &bits, &glyphBytes))
        return false;
    std::memcpy(out, bits, glyphBytes);
    return true;
}

// Has three outcomes: true when the glyph was overwritten, false with `refused` set for a built-in
// code, and plain false when no range holds the code and the caller may make one.
bool KelGlyphTable::StoreInPlace(std::uint16_t word, std::uint16_t code, const std::uint8_t* glyph,
                                 bool& refused)
{
    const KelGlyphRange* range = FindExact(word, code);
    if (!range)
        return false;
    // The built-in ranges share one zero block, so writing a glyph there would change many codes
    // at once.
    if (IsBuiltIn(*range)) {
        refused = true;
        return false;
    }
    const std::size_t glyphBytes = static_cast<std::size_t>(GetGlyphByteSize());
    std::memcpy(range->data + range->dataOffset + static_cast<std::size_t>(code - range->first) * glyphBytes,
                glyph, glyphBytes);
    return true;
}

// Finds the row's block or makes one that starts with copies of the loaded ranges lying wholly in
// the row. The copies still point at the font's data, so no bitmap moves.
KelGlyphTable::Block* KelGlyphTable::TakeBlock(std::uint16_t word, std::uint8_t row)
{
    if (Block* block = FindBlock(word, row))
        return block;
    auto block = std::make_unique<Block>();
    block->word = word;
    block->row = row;
    for (const KelGlyphRange& r : m_ranges) {
        if (r.charsetWord == word && (r.first >> 8) == row && (r.last >> 8) == row &&
            block->ranges.size() < static_cast<std::size_t>(kMaxBlockRanges))
            block->ranges.push_back(r);
    }
    block->next = std::move(m_blocks);
    m_blocks = std::move(block);
    return m_blocks.get();
}

bool KelGlyphTable::StoreInBlock(std::uint16_t word, std::uint16_t code, const std::uint8_t* glyph)
{
    const unsigned cell = code & 0xFF;
    // Tested before TakeBlock, so a code outside the 94 cells creates no block.
    if (cell < kFirstCell || cell > kLastCell)
        return false;
    Block* block = TakeBlock(word, static_cast<std::uint8_t>(code >> 8));
    const std::size_t glyphBytes = static_cast<std::size_t>(GetGlyphByteSize());
    if (block->data.empty())
        block->data.assign(kCellsPerRow * glyphBytes, 0);
    // Each cell has a fixed slot: 0x23 is at (0x23 - 0x21) * glyphBytes. Neighbouring codes
    // therefore lie side by side, and own ranges can be joined without moving bytes.
    std::uint8_t* own = block->data.data();
    auto cellOffset = [&](unsigned c) {
        return static_cast<std::uint32_t>(((c & 0xFF) - kFirstCell) * glyphBytes);
    };

    // Work on a copy so that a change the block has no room for leaves it as it was.
    std::vector<KelGlyphRange> ranges = block->ranges;
    bool stored = false;
    // A code already in an own range needs no change to the ranges, only new bytes in its slot.
    for (const KelGlyphRange& r : ranges) {
        if (block->Owns(r) && r.first <= code && code <= r.last)
            stored = true;
    }
    if (!stored) {
        // A range over other data gives the code up to the block's own data.
        std::vector<KelGlyphRange> split;
        // Upper halves are collected in `split`, since adding to `ranges` inside the loop could
        // invalidate `r`.
        for (KelGlyphRange& r : ranges) {
            if (block->Owns(r) || !r.data || code < r.first || code > r.last)
                continue;
            if (r.first == r.last) {
                // Null data marks a range that has given up its codes; FindNextRange passes over
                // such ranges.
                r.data = nullptr;
            } else if (code == r.first) {
                r.first = static_cast<std::uint16_t>(code + 1);
                r.dataOffset += static_cast<std::uint32_t>(glyphBytes);
            } else if (code == r.last) {
                r.last = static_cast<std::uint16_t>(code - 1);
            } else {
                KelGlyphRange upper = r;
                upper.first = static_cast<std::uint16_t>(code + 1);
                // Taking 0x2E25 out of 0x2E21 to 0x2E30 leaves 0x2E21 to 0x2E24 below, and above
                // it a range from 0x2E26 that starts 5 glyphs further on.
                upper.dataOffset += static_cast<std::uint32_t>((code + 1 - r.first) * glyphBytes);
                r.last = static_cast<std::uint16_t>(code - 1);
                split.push_back(upper);
            }
        }
        ranges.insert(ranges.end(), split.begin(), split.end());

        // These pointers are taken after the insert, which may move the vector, and no element is
        // added while either is in use.
        KelGlyphRange* below = nullptr;
        KelGlyphRange* above = nullptr;
        for (KelGlyphRange& r : ranges) {
            if (!block->Owns(r))
                continue;
            if (r.last + 1 == code)
                below = &r;
            else if (r.first == code + 1)
                above = &r;
        }
        // The code closes the gap between two own ranges: 0x21 to 0x23 and 0x25 to 0x26 become
        // 0x21 to 0x26 with 0x24.
        if (below && above) {
            below->last = above->last;
            above->data = nullptr;
        } else if (below) {
            below->last = code;
        } else if (above) {
            above->first = code;
            // The range now begins one cell earlier, so its offset must move to that cell's slot;
            // growing at the upper end leaves the offset as it is.
            above->dataOffset = cellOffset(code);
        } else {
            ranges.push_back(KelGlyphRange{code, code, cellOffset(code), word, own});
        }
        std::erase_if(ranges, [](const KelGlyphRange& r) { return r.Count() <= 0; });
        std::sort(ranges.begin(), ranges.end(),
                  [](const KelGlyphRange& a, const KelGlyphRange& b) { return a.first < b.first; });
        // Too many pieces: only the copy is given up, and the block keeps its former ranges.
        if (ranges.size() > static_cast<std::size_t>(kMaxBlockRanges))
            return false;
        block->ranges = std::move(ranges);
    }
    std::memcpy(own + cellOffset(code), glyph, glyphBytes);
    return true;
}

// Tries the existing range first and a block last, so a glyph the font already has is changed
// where it lies. Built-in glyphs cannot be replaced, and the answer for them is false.
bool KelGlyphTable::SetGlyph(std::uint16_t word, std::uint16_t code, const std::uint8_t* glyph,
                             std::size_t size)
{
    if (!glyph || GetGlyphByteSize() <= 0 || size < static_cast<std::size_t>(GetGlyphByteSize()))
        return false;
    // Copied by value because the word may still change below.
    auto [w, c] = ResolveRequest(word, code);
    bool refused = false;
    if (StoreInPlace(w, c, glyph, refused))
        return true;
    if (refused)
        return false;
    if (w == kKelCharsetAny) {
        // A single-byte code asked for with the word 0 is a single-byte glyph.
        w = kKelCharsetSingleByte;
        if (StoreInPlace(w, c, glyph, refused))
            return true;
        if (refused)
            return false;
    }
    return StoreInBlock(w, c, glyph);
}

std::vector<KelGlyphRange> KelGlyphTable::GetBlockRanges(std::uint16_t word, std::uint8_t row) const
{
    const Block* block = FindBlock(word, row);
    return block ? block->ranges : std::vector<KelGlyphRange>{};
}

// Must add up to what Write produces, which reserves its buffer by it. With 18-byte glyphs and a
// 10-character name: 25 fixed bytes, 11 for the padded name and 2 * (4 + 94 * 18) = 3392 make
// 3428.
std::size_t KelGlyphTable::GetRecordSize() const
{
    if (!KelEditionHasPictograms(KelGetCurrentEdition()))
        return 4;
    const std::size_t glyphBytes = GetGlyphByteSize() > 0 ? static_cast<std::size_t>(GetGlyphByteSize()) : 0;
    return 4 + 1 + PaddedNameLength(m_name.size()) + 7 * 2 + 2 + 2 + 2 +
           std::size(kUserFontRows) * (2 + 2 + kCellsPerRow * glyphBytes);
}

void KelGlyphTable::Write(KelArchive& archive) const
{
    if (!KelEditionHasPictograms(KelGetCurrentEdition())) {
        // Editions without pictograms write a bare four-byte tag, the 4 that GetRecordSize gives
        // for them.
        archive.WriteTag("DMMY");
        return;
    }
    std::vector<std::uint8_t> out;
    out.reserve(GetRecordSize());
    out.insert(out.end(), {'C', 'F', 'N', 'T'});
    const std::size_t nameLength = PaddedNameLength(m_name.size());
    out.push_back(static_cast<std::uint8_t>(nameLength));
    out.insert(out.end(), m_name.begin(), m_name.end());
    out.resize(out.size() + (nameLength - m_name.size()), 0);
    for (std::int16_t v : m_values)
        PutU16(out, static_cast<std::uint16_t>(v));
    out.push_back(1); // one block
    out.push_back(0); // reserved
    PutU16(out, kKelCharsetJis);
    PutU16(out, static_cast<std::uint16_t>(std::size(kUserFontRows)));
    const std::size_t glyphBytes = GetGlyphByteSize() > 0 ? static_cast<std::size_t>(GetGlyphByteSize()) : 0;
    for (std::uint16_t row : kUserFontRows) {
        const auto first = static_cast<std::uint16_t>(row << 8 | kFirstCell);
        PutU16(out, first);
        PutU16(out, kCellsPerRow);
        // All 94 cells of the row are written, so the record's size does not depend on which
        // glyphs are set.
        for (int i = 0; i < kCellsPerRow; ++i) {
            const std::size_t at = out.size();
            out.resize(at + glyphBytes, 0);
            // A glyph the table does not hold stays zero.
            GetGlyph(kKelCharsetJis, static_cast<std::uint16_t>(first + i), out.data() + at, glyphBytes);
        }
    }
    archive.Write(out.data(), out.size());
}

// Adds the record's glyphs to the font already loaded, after checking that name and sizes match
// it. Glyphs are stored as they are read, so a failure part way leaves the earlier ones in the
// table. The reason for a failure is kept in m_readError.
bool KelGlyphTable::Read(KelArchive& archive)
{
    m_readError.clear();
    auto fail = [this](const char* why) {
        m_readError = why;
        return false;
    };
    auto take = [&archive](std::size_t n) { return archive.ReadBytes(n); };
    auto u16 = [&archive] {
        const auto b = archive.ReadBytes(2);
        return static_cast<std::uint16_t>(b[0] << 8 | b[1]);
    };

    if (archive.GetBytesLeft() < 5)
        return fail("the user-font record is truncated");
    if (!archive.ReadTagIs("CFNT"))
        return fail("the record is not a user font (no \"CFNT\" tag)");
    const std::size_t nameLength = archive.ReadU8();
    if (archive.GetBytesLeft() < nameLength + 7 * 2 + 2)
        return fail("the user-font record is truncated");
    const auto nameBytes = take(nameLength);
    if (NameFromBytes(nameBytes.data(), nameBytes.size()) != m_name)
        return fail("the user font is made for another font");
    bool sameValues = true;
    for (std::int16_t v : m_values)
        sameValues = static_cast<std::int16_t>(u16()) == v && sameValues;
    if (!sameValues)
        return fail("the user font's sizes differ from the font's");
    const std::size_t glyphBytes = GetGlyphByteSize() > 0 ? static_cast<std::size_t>(GetGlyphByteSize()) : 0;
    if (glyphBytes == 0)
        return fail("the font holds no glyphs");
    const unsigned blockCount = archive.ReadU8();
    archive.ReadU8(); // reserved

    std::vector<std::uint8_t> glyph(glyphBytes);
    for (unsigned b = 0; b < blockCount; ++b) {
        if (archive.GetBytesLeft() < 4)
            return fail("the user-font record is truncated");
        const std::uint16_t word = u16();
        const unsigned rangeCount = u16();
        for (unsigned r = 0; r < rangeCount; ++r) {
            if (archive.GetBytesLeft() < 4)
                return fail("the user-font record is truncated");
            const unsigned first = u16();
            const std::size_t count = u16();
            // The end is exclusive here, so 0x10000 still allows the code 0xFFFF; a count of 0
            // passes and stores nothing.
            if (first + count > 0x10000)
                return fail("a glyph range of the user font runs past the last code");
            if (count * glyphBytes > archive.GetBytesLeft())
                return fail("a glyph range of the user font runs past the end of the record");
            for (std::size_t i = 0; i < count; ++i) {
                archive.Read(glyph.data(), glyphBytes);
                // Stops at the first refused glyph, such as one for a built-in code or for a new
                // code outside the 94 cells.
                if (!SetGlyph(word, static_cast<std::uint16_t>(first + i), glyph.data(), glyphBytes))
                    return fail("the user font holds a glyph for a code the font cannot take");
            }
        }
    }
    return true;
}
