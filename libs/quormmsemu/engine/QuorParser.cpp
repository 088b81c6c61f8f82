/*
 * Reads a content block into QuorContent. QuorParseContent checks the container, walks its
 * top-level chunks, and then parses the CNTI chunk and the graphics track, whose setup, image and
 * font chunks go on to their table parsers. Positions are kept as offsets from content.base, and
 * nothing is copied, so the block must outlive the content. Every walk goes through QuorNextChunk,
 * which does not step past the end it is given. A fatal error clears the content, while a bad
 * graphics track only costs the graphics flag.
 */
#include "libs/quormmsemu/engine/QuorContent.h"
#include "libs/quormmsemu/engine/QuorCrc16.h"
#include "libs/quormmsemu/engine/QuorNumbers.h"
#include "libs/quormmsemu/engine/QuorSequenceReader.h"

#include <algorithm>
#include <cstring>

namespace quormms {

namespace {

bool IdIs(const std::uint8_t* id, const char* text, std::size_t length)
{
    return std::memcmp(id, text, length) == 0;
}

std::uint32_t OffsetIn(const QuorContent& content, const std::uint8_t* p)
{
    // content.base must be set first, which QuorParseContent does before any chunk is parsed.
    return static_cast<std::uint32_t>(p - content.base);
}

void ClearContent(QuorContent& content)
{
    std::memset(&content, 0, sizeof content);
    // The pair stays at -1 unless a track with code 35 carries a GL option.
    content.languagePair[0] = -1;
    content.languagePair[1] = -1;
}

// The header rule of the graphics track for the class the terminal expects.
bool HeaderAccepted(const std::uint8_t* h, std::uint8_t expected, std::uint8_t fileClass, bool utf8)
{
    const std::uint8_t code = h[2];
    const bool zero01 = h[0] == 0 && h[1] == 0 && h[3] == 0;
    // A file of class 32 needs code 35, even where the terminal's own class would allow another
    // code.
    const bool class32Rule = fileClass != 32 || code == 35;
    switch (expected) {
    case 1:
        return zero01 && (code == 0 || code == 128 || (utf8 && code == 35)) && class32Rule;
    case 5:
        return zero01 && code == 0;
    case 16:
        return zero01 && (code == 2 || (utf8 && code == 35)) && class32Rule;
    case 32:
        return zero01 && code == 35;
    default:
        // Here the three zero bytes are not tested. Apart from the class 32 rule, the only refusal
        // is a class 5 file with a nonzero code when no class is expected.
        return class32Rule && !(expected == 0 && fileClass == 5 && code != 0);
    }
}

int ParseOptions(const std::uint8_t* pos, const std::uint8_t* end, QuorContent& content, std::uint8_t code)
{
    while (end - pos >= 3) {
        const std::uint8_t* tag = pos;
        const std::uint8_t size = pos[2];
        const std::uint8_t* data = pos + 3;
        // An overrunning GL or RS option fails the track, while an unknown option that overruns
        // merely ends the list.
        const bool fits = size <= end - data;
        if (IdIs(tag, "GL", 2)) {
            if (size != 2 || !fits) {
                return -1;
            }
            // The GL size is checked for every code, but the pair is stored only for code 35.
            if (code == 35) {
                content.languagePair[0] = data[0];
                content.languagePair[1] = data[1];
            }
        } else if (IdIs(tag, "RS", 2)) {
            if (size != 4 || !fits) {
                return -1;
            }
            // Data 00 F0 01 40 gives a display of 240 by 320.
            content.displayWidth = QuorBigEndian16(data);
            content.displayHeight = QuorBigEndian16(data + 2);
        } else if (!fits) {
            break;
        }
        pos = data + size;
    }
    return 0;
}

} // namespace

std::uint8_t QuorExpectedContentsClass(std::int32_t terminalType)
{
    switch (terminalType) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 16;
    case 4:
    case 7:
        return 32;
    case 9:
        return 5;
    default:
        // Class 0 means no expectation: QuorParseCnti then skips its class test.
        return 0;
    }
}

std::uint8_t QuorContentsTypeLimit(std::int32_t soundMode)
{
    // QuorParseCnti turns this into the highest low digit of a contents type: limit 5 allows up to
    // 10, limit 3 up to 3.
    return soundMode >= 1 && soundMode <= 3 ? 5 : 3;
}

std::uint16_t QuorTimebaseCodeToMs(std::uint8_t code)
{
    static constexpr std::uint16_t kLow[] = {1, 2, 4, 5};
    static constexpr std::uint16_t kHigh[] = {10, 20, 40, 50, 60, 70, 80, 90, 100};
    if (code < 4) {
        return kLow[code];
    }
    if (code >= 16 && code <= 24) {
        return kHigh[code - 16];
    }
    // Code 18 gives 40, but a code in neither range gives 0, which QuorParseGraphicsTrack treats
    // as an unusable track.
    return 0;
}

bool QuorNextChunk(const std::uint8_t*& pos, const std::uint8_t* end, QuorChunk& chunk)
{
    if (pos >= end || end - pos < 8) {
        return false;
    }
    // The size is widened to 64 bits so that adding the 8 header bytes cannot wrap: 0xFFFFFFFF + 8
    // would be 7 in 32 bits and pass the test.
    const std::uint64_t size = QuorBigEndian32(pos + 4);
    if (size + 8 > static_cast<std::uint64_t>(end - pos)) {
        return false;
    }
    chunk.id = pos;
    chunk.body = pos + 8;
    chunk.size = static_cast<std::uint32_t>(size);
    pos = chunk.body + size;
    return true;
}

bool QuorFindChunk(const std::uint8_t* begin, const std::uint8_t* end, const char (&id)[5], QuorChunk& chunk)
{
    const std::uint8_t* pos = begin;
    QuorChunk next{};
    while (QuorNextChunk(pos, end, next)) {
        // The first match wins here, while the parsers below keep the last chunk of an id. Without
        // a match the output is left untouched.
        if (IdIs(next.id, id, 4)) {
            chunk = next;
            return true;
        }
    }
    return false;
}

int QuorParseCnti(const std::uint8_t* body, std::uint32_t size, QuorContent& content,
                  std::uint8_t& contentsType, std::uint8_t& contentsClass)
{
    if (body == nullptr || size <= 4) {
        return -1;
    }
    // Both values are written before the checks, so they are set even when the result is -2 or -3.
    contentsClass = body[0];
    contentsType = body[1];
    // A class of 0 on either side passes, and UTF-8 content of class 32 is let through for any
    // terminal class.
    if (content.expectedClass != 0 && contentsClass != 0 && contentsClass != content.expectedClass &&
        !(content.utf8 && contentsClass == 32)) {
        return -2;
    }
    // Types below 0x30 pass and those from 0x60 fail. Between them the low digit decides: 0x43
    // passes with either limit, 0x44 needs limit 5, and 0x4B fails with both.
    if (contentsType >= 0x30 && (contentsType >= 0x60 || (contentsType & 0x0F) > (content.contentsTypeLimit == 5 ? 10 : 3))) {
        return -3;
    }
    return 0;
}

int QuorParseGraphicsTrack(const std::uint8_t* body, std::uint32_t size, QuorContent& content,
                           std::uint8_t fileClass)
{
    // Byte 5 is the length of the options after the 6-byte header. The size is tested first so
    // that the subtraction cannot wrap.
    if (size < 6 || std::uint32_t{body[5]} > size - 6) {
        return -1;
    }
    if (!HeaderAccepted(body, content.expectedClass, fileClass, content.utf8 != 0)) {
        return -1;
    }
    const std::uint8_t code = body[2];
    content.timeUnit = QuorTimebaseCodeToMs(body[4]);
    if (content.timeUnit == 0) {
        return -1;
    }
    const std::uint8_t* end = body + size;
    const std::uint8_t* options = body + 6;
    const std::uint8_t* pos = options + body[5];
    if (ParseOptions(options, pos, content, code) != 0) {
        return -1;
    }
    if (end - pos < 8) {
        return -1;
    }
    content.graphicsOffset = OffsetIn(content, body);
    QuorChunk chunk{};
    QuorChunk fonts{}, images{}, setup{};
    bool haveFonts = false, haveImages = false, haveSetup = false;
    // Chunks are only noted during the walk and parsed afterwards, so their order in the track
    // does not matter. If an id repeats, the last one counts.
    while (QuorNextChunk(pos, end, chunk)) {
        if (IdIs(chunk.id, "Gftd", 4)) {
            fonts = chunk;
            haveFonts = true;
        } else if (IdIs(chunk.id, "Gimd", 4)) {
            images = chunk;
            haveImages = true;
        } else if (IdIs(chunk.id, "Gtsu", 4)) {
            setup = chunk;
            haveSetup = true;
        } else if (IdIs(chunk.id, "Gsq", 3) && (chunk.id[3] == 0x00 || chunk.id[3] == 0x10 || chunk.id[3] == 0x20)) {
            // The fourth id byte 0x00, 0x10 or 0x20 becomes sequence 0, 1 or 2.
            const int n = chunk.id[3] >> 4;
            content.sequenceStart[n] = OffsetIn(content, chunk.body);
            content.sequenceEnd[n] = OffsetIn(content, chunk.body + chunk.size);
        }
    }
    // The setup is required, whereas images and fonts may be absent but must parse when present.
    if (!haveSetup || QuorParseSetup(setup.body, setup.size, content) != 0) {
        return -1;
    }
    if (haveImages && QuorParseImageTable(images.body, images.size, content) != 0) {
        return -1;
    }
    // The code is passed along because content.textCodeType is not set until the whole track has
    // been accepted.
    if (haveFonts && QuorParseFontTable(fonts.body, fonts.size, content, code) != 0) {
        return -1;
    }
    std::uint32_t longest = 0;
    for (int n = 0; n < 3; ++n) {
        longest = std::max(longest, QuorSequenceLength(content, n));
    }
    // A track in which all three sequences have length 0 has nothing to show and is refused.
    if (longest == 0) {
        return -1;
    }
    content.longestSequence = longest;
    content.textCodeType = code;
    return 0;
}

int QuorParseSetup(const std::uint8_t* body, std::uint32_t size, QuorContent& content)
{
    const std::uint8_t* pos = body;
    const std::uint8_t* end = body + size;
    QuorChunk chunk{};
    QuorChunk last{};
    bool found = false;
    while (QuorNextChunk(pos, end, chunk)) {
        if (IdIs(chunk.id, "Gdpd", 4)) {
            last = chunk;
            found = true;
        }
    }
    return found ? QuorParseParameterSets(last.body, last.size, content) : -1;
}

int QuorParseContent(QuorContent& content, const std::uint8_t* base, std::int64_t size,
                     std::int32_t soundStatus, std::uint8_t acceptMask, bool checkCrc,
                     const QuorParseSettings& settings)
{
    ClearContent(content);
    // This also serves the results of 0 further down, so 0 does not promise anything to play: the
    // flags must be looked at too.
    const auto fail = [&](int result) {
        ClearContent(content);
        return result;
    };
    // These settings come before any chunk is parsed, because QuorParseCnti and the graphics
    // header check read them from the content.
    content.expectedClass = QuorExpectedContentsClass(settings.terminalType);
    content.contentsTypeLimit = QuorContentsTypeLimit(settings.soundMode);
    content.utf8 = settings.utf8Content;
    // The block's size is always known: a walk never leaves it.
    if (base == nullptr || size < 8 || size > 0xFFFFFFFF) {
        return fail(-1);
    }
    content.base = base;
    content.size = static_cast<std::uint32_t>(size);
    if (!IdIs(base, "MMMD", 4)) {
        return fail(-1);
    }
    const std::uint64_t body = QuorBigEndian32(base + 4);
    // The container may be shorter than the block; bytes after it are ignored.
    if (body > static_cast<std::uint64_t>(size) - 8) {
        return fail(-1);
    }
    const std::uint64_t whole = body + 8;
    if (checkCrc) {
        if (whole < 3 || QuorCrc16(base, whole) != QuorBigEndian16(base + whole - 2)) {
            return fail(-1);
        }
    }
    const std::uint8_t* pos = base + 8;
    const std::uint8_t* end = base + whole;
    QuorChunk chunk{};
    QuorChunk cnti{}, graphics{};
    bool haveCnti = false, haveGraphics = false;
    std::uint8_t flags = 0;
    // Fewer than 8 bytes left over, such as a trailing checksum, end the walk quietly. A full
    // header whose chunk overruns the container fails the content.
    while (end - pos >= 8) {
        if (!QuorNextChunk(pos, end, chunk)) {
            return fail(-1);
        }
        if (IdIs(chunk.id, "CNTI", 4)) {
            cnti = chunk;
            haveCnti = true;
        } else if (IdIs(chunk.id, "GTR", 3) && chunk.id[3] == 0) {
            // GTR counts only with a fourth byte of 0, while ATR and MTR are taken with any fourth
            // byte.
            flags |= kQuorHasGraphics;
            graphics = chunk;
            haveGraphics = true;
        } else if (IdIs(chunk.id, "MSTR", 4)) {
        } else if (IdIs(chunk.id, "ATR", 3)) {
            flags |= kQuorHasAudio;
        } else if (IdIs(chunk.id, "MTR", 3)) {
            flags |= kQuorHasScore;
        }
    }
    if (!haveCnti) {
        return fail(-1);
    }
    std::uint8_t contentsType = 0;
    std::uint8_t contentsClass = 0;
    // CNTI is parsed after the walk and before the graphics track, which needs the file's class
    // for its header check.
    const int cntiResult = QuorParseCnti(cnti.body, cnti.size, content, contentsType, contentsClass);
    if (cntiResult < 0) {
        return fail(cntiResult);
    }
    if (haveGraphics && QuorParseGraphicsTrack(graphics.body, graphics.size, content, contentsClass) != 0) {
        // Fields filled before the failure are not undone, so readers must go by the flag.
        flags &= static_cast<std::uint8_t>(~kQuorHasGraphics);
    }
    std::int32_t status = soundStatus;
    const bool hasSound = (flags & (kQuorHasScore | kQuorHasAudio)) != 0;
    if (status == -1) {
        return fail(0);
    }
    // Below -1, existing sound tracks are dropped and the status stays negative. Without sound the
    // status becomes 1, and this branch does not turn it into 2.
    if (status < 0) {
        if (hasSound) {
            flags &= static_cast<std::uint8_t>(~(kQuorHasScore | kQuorHasAudio));
        } else {
            status = 1;
        }
    } else if (status == 1 && !hasSound) {
        status = 2;
    }
    const std::uint8_t nibble = contentsType & 0xF0;
    // Types 0x0n and 0x3n never keep graphics. For expected class 1 or 5, types 0x2n and 0x5n need
    // graphics and a status that is not negative.
    if (nibble == 0x00 || nibble == 0x30) {
        flags &= static_cast<std::uint8_t>(~kQuorHasGraphics);
    } else if ((nibble == 0x20 || nibble == 0x50) && (content.expectedClass == 1 || content.expectedClass == 5)) {
        if ((flags & kQuorHasGraphics) == 0 || status < 0) {
            return fail(0);
        }
    }
    // The mask comes last, so the requirement above is judged by the file's own tracks and not by
    // what the caller accepts.
    flags &= acceptMask;
    if (flags == 0) {
        return fail(0);
    }
    content.flags = flags;
    content.contentsClass = contentsClass;
    // Result 1 arises when the caller passed 2, or passed 1 for content without sound.
    return status == 2 ? 1 : 0;
}

} // namespace quormms
