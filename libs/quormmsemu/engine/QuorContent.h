#pragma once
// The parsed content of one content slot. The parser copies nothing: every index is an offset into the
// caller's block, which must stay valid and unchanged while the content is loaded. Every size it reads
// is checked against the bytes left, in 64 bits.

#include <cstddef>
#include <cstdint>

namespace quormms {

inline constexpr std::uint8_t kQuorHasScore = 0x01;
inline constexpr std::uint8_t kQuorHasAudio = 0x02;
inline constexpr std::uint8_t kQuorHasGraphics = 0x04;

inline constexpr int kQuorMaxImages = 128;
inline constexpr int kQuorMaxFonts = 20;
inline constexpr int kQuorAttributeCount = 14;

// Where each attribute tag lives in a 14-byte attribute record.
enum QuorAttribute : std::uint8_t {
    kQuorAttrFontKind = 0, // tag 1
    kQuorAttrFontSize, // 2
    kQuorAttr3,
    kQuorAttr4,
    kQuorAttrTextColor, // 16
    kQuorAttrTextColorWiped, // 17
    kQuorAttr18,
    kQuorAttr19,
    kQuorAttrBackColor, // 20
    kQuorAttrBackColorWiped, // 21
    kQuorAttrCoordinates, // 32
    kQuorAttrDisplayBackColor, // 48
    kQuorAttrTransparentColor, // 49
    kQuorAttrTransparency, // 50
};

struct QuorImageEntry {
    std::uint32_t offset; // of the sub-chunk's body
    std::uint32_t size; // of the body
    std::uint8_t number;
    std::uint8_t kind; // 1 bitmap, 0 image
};

struct QuorFontEntry {
    std::uint32_t offset; // of the first glyph entry
    std::uint32_t end; // of the sub-chunk: glyph walks stop there
    std::uint16_t key; // the two bytes after "Gu" or "Ge", first byte high
    std::uint16_t glyphCount;
};

struct QuorContent {
    const std::uint8_t* base; // null while nothing valid is loaded
    std::uint32_t size;
    std::uint32_t graphicsOffset;
    std::uint32_t sequenceStart[3];
    std::uint32_t sequenceEnd[3];
    std::uint8_t parameters[128][kQuorAttributeCount];
    std::uint16_t imageCount;
    QuorImageEntry images[kQuorMaxImages];
    std::uint16_t fontCount;
    QuorFontEntry fonts[kQuorMaxFonts];
    std::uint32_t longestSequence; // ticks
    std::uint8_t flags;
    std::uint8_t initialBackdrop;
    std::uint8_t expectedClass;
    std::uint8_t contentsTypeLimit;
    std::uint16_t timeUnit; // ms per tick
    std::uint16_t displayWidth, displayHeight;
    std::int32_t languagePair[2];
    std::int32_t utf8;
    std::int32_t textCodeType;
    std::int32_t contentsClass;
};

// What the start parameters tell the parser.
struct QuorParseSettings {
    std::int32_t terminalType = 0;
    std::int32_t soundMode = 0;
    std::int32_t utf8Content = 0;
};

std::uint8_t QuorExpectedContentsClass(std::int32_t terminalType);
std::uint8_t QuorContentsTypeLimit(std::int32_t soundMode);
std::uint16_t QuorTimebaseCodeToMs(std::uint8_t code);

// 0 parsed (no flag: nothing playable, record cleared); 1 parsed, but the sound library holds data for
// a file without score or audio track; -1 invalid before the contents information was read; -2 contents
// class refused; -3 contents type refused. Every failure leaves no base and no flags.
int QuorParseContent(QuorContent& content, const std::uint8_t* base, std::int64_t size,
                     std::int32_t soundStatus, std::uint8_t acceptMask, bool checkCrc,
                     const QuorParseSettings& settings);

// The pieces, over chunk bodies inside the record's block.
int QuorParseCnti(const std::uint8_t* body, std::uint32_t size, QuorContent& content,
                  std::uint8_t& contentsType, std::uint8_t& contentsClass);
int QuorParseGraphicsTrack(const std::uint8_t* body, std::uint32_t size, QuorContent& content,
                           std::uint8_t fileClass);
int QuorParseSetup(const std::uint8_t* body, std::uint32_t size, QuorContent& content);
int QuorParseParameterSets(const std::uint8_t* body, std::uint32_t size, QuorContent& content);
void QuorApplyParameterPairs(std::size_t pairCount, const std::uint8_t* pairs,
                             std::uint8_t (&record)[kQuorAttributeCount]);
int QuorParseImageTable(const std::uint8_t* body, std::uint32_t size, QuorContent& content);
int QuorAddImageEntry(QuorContent& content, std::uint8_t number, std::uint8_t kind, std::uint32_t offset,
                      std::uint32_t size);
int QuorParseFontTable(const std::uint8_t* body, std::uint32_t size, QuorContent& content,
                       std::int32_t textCodeType);

// A chunk walk step: the chunk at `pos` with at least 8 bytes before `end`. False when fewer than 8 bytes
// are left or its size runs past `end`.
struct QuorChunk {
    const std::uint8_t* id;
    const std::uint8_t* body;
    std::uint32_t size;
};
bool QuorNextChunk(const std::uint8_t*& pos, const std::uint8_t* end, QuorChunk& chunk);
// The first chunk with the four-byte id between begin and end.
bool QuorFindChunk(const std::uint8_t* begin, const std::uint8_t* end, const char (&id)[5],
                   QuorChunk& chunk);

std::uint8_t QuorContentGetFlags(const QuorContent& content);
std::uint8_t QuorContentGetBackdropColor(const QuorContent& content);
// The 14 attribute bytes of parameter number 64 + n (n 0..63); null outside.
const std::uint8_t* QuorContentGetParameterSet(const QuorContent& content, int n);
// The longest sequence times the time unit, in 64 bits, capped at 0x7FFFFFFF.
std::int32_t QuorContentGetDurationMs(const QuorContent& content);
std::uint16_t QuorContentGetGraphicsUnit(const QuorContent& content);
int QuorContentGetDisplaySize(const QuorContent& content, std::int32_t* width, std::int32_t* height);
int QuorContentGetLanguagePair(const QuorContent& content, std::int32_t* language, std::int32_t* carrier);

struct QuorImageRef {
    const std::uint8_t* body;
    std::uint32_t size;
    std::uint8_t kind; // 1 bitmap, 0 image
};
bool QuorFindImage(const QuorContent& content, std::uint8_t number, QuorImageRef& image);

struct QuorGlyph {
    const std::uint8_t* bits; // the 1-bit rows, four bytes into the glyph record
    std::uint32_t bitsSize; // bytes the record holds after its header: the drawer checks its rows
    std::uint16_t width, height;
};
// 0 found; -2 no font of that key; -1 no such character.
int QuorFindGlyph(const QuorContent& content, std::uint16_t key, std::uint32_t code, QuorGlyph& glyph);

} // namespace quormms
