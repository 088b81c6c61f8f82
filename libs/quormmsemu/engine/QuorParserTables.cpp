/*
 * Builds and searches the lookup tables of the graphics track: attribute sets, images and fonts.
 * The parse functions run while the content is being loaded and store offsets from content.base,
 * so that pointer must be set beforehand. Images and fonts that repeat a number or key replace the
 * earlier entry in place. QuorFindGlyph later walks the font bytes again with the same entry
 * reader that validated them, and hands back a pointer into the content block.
 */
#include "libs/quormmsemu/engine/QuorContent.h"
#include "libs/quormmsemu/engine/QuorNumbers.h"

#include <cstring>

namespace quormms {

namespace {

// The values stand in the order of kTags below, since both are indexed by the same attribute slot.
constexpr std::uint8_t kBuiltInAttributes[kQuorAttributeCount] = {0xFF, 0xFF, 0, 0, 0x00, 0xE0, 0, 0,
                                                                   0xFF, 0xFF, 0xFA, 0xFF, 0, 0};

int AttributeIndexOf(std::uint8_t tag)
{
    static constexpr std::uint8_t kTags[kQuorAttributeCount] = {1, 2, 3, 4, 16, 17, 18, 19, 20, 21, 32, 48, 49, 50};
    // The position of a tag is its slot in an attribute record: tag 17 is slot 5. Unknown tags
    // give -1 and their pairs are skipped.
    for (int i = 0; i < kQuorAttributeCount; ++i) {
        if (kTags[i] == tag) {
            return i;
        }
    }
    return -1;
}

bool FontRulesHold(const std::uint8_t (&record)[kQuorAttributeCount])
{
    // None of the built-in values is 12, so parameter set 0 has to supply the font size itself.
    return record[kQuorAttrFontKind] == 0 && record[kQuorAttrFontSize] == 12;
}

// One parameter set as found in the body. The pairs are not copied, and the count is in pairs of
// tag and value, not bytes.
struct ParameterRecord {
    const std::uint8_t* pairs = nullptr;
    std::size_t pairCount = 0;
    bool present = false;
};

// The glyph count of a font sub-chunk: one byte below 0x80, else two.
bool ReadGlyphCount(const std::uint8_t*& pos, const std::uint8_t* end, std::uint32_t& count)
{
    return QuorReadVarNum(pos, end, count);
}

// Steps over one glyph entry; false when it runs past `end`.
bool SkipGlyphEntry(const std::uint8_t*& pos, const std::uint8_t* end, bool utf8, const std::uint8_t*& code,
                    std::uint32_t& codeLength, const std::uint8_t*& glyph, std::uint32_t& glyphLength)
{
    // A UTF-8 code carries its own length, any other code is two bytes. Both lengths are checked
    // against what remains before the cursor moves over them.
    if (utf8) {
        if (!QuorReadVarNum(pos, end, codeLength) || codeLength > static_cast<std::uint64_t>(end - pos)) {
            return false;
        }
    } else {
        codeLength = 2;
        if (end - pos < 2) {
            return false;
        }
    }
    code = pos;
    pos += codeLength;
    if (!QuorReadVarNum(pos, end, glyphLength) || glyphLength > static_cast<std::uint64_t>(end - pos)) {
        return false;
    }
    glyph = pos;
    pos += glyphLength;
    return true;
}

} // namespace

void QuorApplyParameterPairs(std::size_t pairCount, const std::uint8_t* pairs,
                             std::uint8_t (&record)[kQuorAttributeCount])
{
    // Pairs are applied in order, so the last one for a tag wins. The caller guarantees 2 *
    // pairCount readable bytes.
    for (std::size_t i = 0; i < pairCount; ++i) {
        const int index = AttributeIndexOf(pairs[2 * i]);
        if (index >= 0) {
            record[index] = pairs[2 * i + 1];
        }
    }
}

int QuorParseParameterSets(const std::uint8_t* body, std::uint32_t size, QuorContent& content)
{
    // Sets are collected first and applied later, because set 0 is the base of all others and may
    // come after them.
    ParameterRecord records[128];
    ParameterRecord defaults;
    const std::uint8_t* pos = body;
    const std::uint8_t* end = body + size;
    while (end - pos >= 2) {
        std::uint32_t length = 0;
        // A length covers the number byte plus whole pairs, so it must be odd: 5 means two pairs.
        // A bad length ends the walk but keeps the sets read so far.
        if (!QuorReadVarNum(pos, end, length) || length == 0 || length % 2 == 0 ||
            length > static_cast<std::uint64_t>(end - pos)) {
            break;
        }
        const std::uint8_t number = pos[0];
        const ParameterRecord record{pos + 1, (length - 1) / 2, true};
        // A repeated number replaces the earlier set whole, without merging. Numbers 1 to 63 and
        // those above 127 are stepped over.
        if (number == 0) {
            defaults = record;
        } else if (number >= 64 && number <= 127) {
            records[number] = record;
        }
        pos += length;
    }
    if (!defaults.present) {
        return -1;
    }
    std::uint8_t base[kQuorAttributeCount];
    std::memcpy(base, kBuiltInAttributes, sizeof base);
    QuorApplyParameterPairs(defaults.pairCount, defaults.pairs, base);
    if (!FontRulesHold(base)) {
        return -1;
    }
    content.initialBackdrop = base[kQuorAttrDisplayBackColor];
    for (int number = 64; number <= 127; ++number) {
        std::uint8_t(&entry)[kQuorAttributeCount] = content.parameters[number];
        // Each number from 64 to 127 starts as a copy of the base, so numbers without a set of
        // their own are usable too.
        std::memcpy(entry, base, sizeof entry);
        if (records[number].present) {
            QuorApplyParameterPairs(records[number].pairCount, records[number].pairs, entry);
            // A single set that changes the font kind or size away from the required values fails
            // the whole table.
            if (!FontRulesHold(entry)) {
                return -1;
            }
        }
    }
    return 0;
}

int QuorAddImageEntry(QuorContent& content, std::uint8_t number, std::uint8_t kind, std::uint32_t offset,
                      std::uint32_t size)
{
    for (int i = 0; i < content.imageCount; ++i) {
        // The number is looked up before the capacity test, so a full table can still take a
        // replacement.
        if (content.images[i].number == number) {
            content.images[i] = {offset, size, number, kind};
            return 0;
        }
    }
    if (content.imageCount >= kQuorMaxImages) {
        return -1;
    }
    content.images[content.imageCount++] = {offset, size, number, kind};
    return 0;
}

int QuorParseImageTable(const std::uint8_t* body, std::uint32_t size, QuorContent& content)
{
    const std::uint8_t* pos = body;
    const std::uint8_t* end = body + size;
    QuorChunk chunk{};
    while (QuorNextChunk(pos, end, chunk)) {
        // Bitmaps and the other images share one range of numbers, so a later Gig chunk takes the
        // place of a Gbm chunk with the same fourth byte.
        const bool bitmap = std::memcmp(chunk.id, "Gbm", 3) == 0;
        if (!bitmap && std::memcmp(chunk.id, "Gig", 3) != 0) {
            continue;
        }
        const auto offset = static_cast<std::uint32_t>(chunk.body - content.base);
        if (QuorAddImageEntry(content, chunk.id[3], bitmap ? 1 : 0, offset, chunk.size) != 0) {
            return -1;
        }
    }
    return 0;
}

int QuorParseFontTable(const std::uint8_t* body, std::uint32_t size, QuorContent& content,
                       std::int32_t textCodeType)
{
    const bool utf8 = textCodeType == 35;
    const char* prefix = utf8 ? "Gu" : "Ge";
    const std::uint8_t* pos = body;
    const std::uint8_t* end = body + size;
    QuorChunk chunk{};
    while (QuorNextChunk(pos, end, chunk)) {
        if (std::memcmp(chunk.id, prefix, 2) != 0) {
            continue;
        }
        const std::uint8_t* entry = chunk.body;
        const std::uint8_t* entriesEnd = chunk.body + chunk.size;
        std::uint32_t count = 0;
        if (!ReadGlyphCount(entry, entriesEnd, count)) {
            return -1;
        }
        // The stored offset points past the glyph count, where QuorFindGlyph starts its walk.
        const std::uint8_t* first = entry;
        // The entries are walked only to prove that the announced count fits in the chunk; one
        // overrun refuses the table.
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* code = nullptr;
            const std::uint8_t* glyph = nullptr;
            std::uint32_t codeLength = 0, glyphLength = 0;
            if (!SkipGlyphEntry(entry, entriesEnd, utf8, code, codeLength, glyph, glyphLength)) {
                return -1;
            }
        }
        // Id bytes 01 02 after the prefix give key 0x0102.
        const auto key = static_cast<std::uint16_t>((chunk.id[2] << 8) | chunk.id[3]);
        // The count fits in 16 bits, since the largest two-byte number is 127 * 128 + 255 + 128 =
        // 16639.
        const QuorFontEntry font{static_cast<std::uint32_t>(first - content.base),
                                 static_cast<std::uint32_t>(entriesEnd - content.base), key,
                                 static_cast<std::uint16_t>(count)};
        int slot = -1;
        for (int i = 0; i < content.fontCount; ++i) {
            if (content.fonts[i].key == key) {
                slot = i;
            }
        }
        if (slot < 0) {
            if (content.fontCount >= kQuorMaxFonts) {
                return -1;
            }
            slot = content.fontCount++;
        }
        content.fonts[slot] = font;
    }
    return 0;
}

int QuorFindGlyph(const QuorContent& content, std::uint16_t key, std::uint32_t code, QuorGlyph& glyph)
{
    const QuorFontEntry* font = nullptr;
    for (int i = 0; i < content.fontCount; ++i) {
        if (content.fonts[i].key == key) {
            font = &content.fonts[i];
        }
    }
    // Result -2 means that no usable font has this key, while -1 means that the font lacks the
    // glyph or has a broken entry.
    if (font == nullptr || content.base == nullptr || font->end > content.size || font->offset > font->end) {
        return -2;
    }
    const bool utf8 = content.textCodeType == 35;
    const std::uint8_t* pos = content.base + font->offset;
    const std::uint8_t* end = content.base + font->end;
    for (std::uint32_t i = 0; i < font->glyphCount; ++i) {
        const std::uint8_t* codeBytes = nullptr;
        const std::uint8_t* record = nullptr;
        std::uint32_t codeLength = 0, recordLength = 0;
        if (!SkipGlyphEntry(pos, end, utf8, codeBytes, codeLength, record, recordLength)) {
            return -1;
        }
        bool match = false;
        if (utf8) {
            // The code bytes are packed as they stand, not decoded to a code point: E3 81 82 is
            // compared as 0xE38182. Codes of five or more bytes cannot fit and are passed over.
            if (codeLength < 5) {
                std::uint32_t value = 0;
                for (std::uint32_t b = 0; b < codeLength; ++b) {
                    value = (value << 8) | codeBytes[b];
                }
                match = value == code;
            }
        } else {
            // Only the low 16 bits of the requested code take part outside UTF-8.
            match = QuorBigEndian16(codeBytes) == (code & 0xFFFF);
        }
        // A record shorter than its header never matches.
        if (match && recordLength >= 4) {
            // The sizes are 12 bits each: 01 00 10 gives 16 by 16. The bits follow the 4-byte
            // header, and bitsSize may be 0 or less than the sizes call for, so users must check
            // it.
            glyph.width = static_cast<std::uint16_t>((record[1] << 4) | (record[2] >> 4));
            glyph.height = static_cast<std::uint16_t>(((record[2] & 0x0F) << 8) | record[3]);
            glyph.bits = record + 4;
            glyph.bitsSize = recordLength - 4;
            return 0;
        }
    }
    return -1;
}

} // namespace quormms
