/*
 * Converts text buffers among UTF-16, UCS-4, the ANSI code page, UTF-7 and UTF-8, either through a
 * small bounded writer or by calling the platform's code page functions. A converter typically
 * turns away an empty source, settles what becomes of the mark at the front, and only then runs
 * its loop or the platform call. In the loops, counting and writing follow the same path, so the
 * size answered for a null output matches what a later write of the same source produces. No state
 * is kept between calls, so both passes must be given the same source and flags.
 */
#include "core/KelTextConverters.h"

#include "platform/KelCodePage.h"
#include "platform/KelCodePageConvert.h"

#include <bit>

// The swapped mark constants below are values as a little-endian machine loads them; with another
// byte order the mark tests would match the wrong sources.
static_assert(std::endian::native == std::endian::little,
              "UTF-16 and UCS-4 unit arrays are taken as little-endian in memory");

namespace {

constexpr std::uint16_t kMark16 = 0xFEFF;
constexpr std::uint16_t kSwappedMark16 = 0xFFFE; // FE FF read as a little-endian unit
constexpr std::uint32_t kMark32 = 0xFEFF;
constexpr std::uint32_t kSwappedMark32 = 0xFFFE0000; // 00 00 FE FF read as a little-endian value

std::uint16_t Swap16(std::uint16_t unit)
{
    // The left shift works on a promoted int and carries bits above the sixteenth, which the cast
    // cuts off: 0xFEFF gives 0xFEFFFE, then 0xFFFE.
    return static_cast<std::uint16_t>((unit >> 8) | (unit << 8));
}

std::uint32_t Swap32(std::uint32_t value)
{
    // Byte 0 moves to byte 3 and byte 1 to byte 2, and the other way round: 0x0000FEFF becomes
    // 0xFFFE0000, which is how the two 32-bit mark constants relate.
    return ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
}

bool IsHigh(std::uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(std::uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Callers test this before they look at source[0], so a null source or a count of zero or less
// never reaches that read.
bool IsEmpty(const void* source, int count)
{
    return !source || count <= 0;
}

// Collects output units: counts without an output, else writes while there is room.
template <typename Unit> class Sink {
public:
    // A room of -1 stands for counting mode: no output, no limit. With an output the room is its
    // capacity in units.
    Sink(Unit* output, int outputCount) : m_output(output), m_room(output ? outputCount : -1) {}

    // Asking for 2 units at once lets a caller keep a surrogate pair whole instead of writing only
    // its first half.
    bool HasRoom(int units) const { return m_room < 0 || m_written + units <= m_room; }
    // False when the unit did not fit (the conversion ends there).
    bool Put(Unit unit)
    {
        if (!HasRoom(1)) {
            return false;
        }
        if (m_output) {
            m_output[m_written] = unit;
        }
        // Advances in counting mode too, which is what makes the count equal to the units a real
        // write needs.
        ++m_written;
        return true;
    }
    int Written() const { return m_written; }

private:
    Unit* m_output;
    int m_room;
    int m_written = 0;
};

// Swaps source[first..count) into the sink, with an optional unit put first.
template <typename Unit, typename Swap>
int SwapAll(const Unit* source, int count, int first, Unit* output, int outputCount, bool putMark, Unit mark,
            Swap swap)
{
    Sink<Unit> sink(output, outputCount);
    // The mark does not pass through swap, so the caller gives it in the form the output needs. It
    // uses one unit of room like the others.
    if (putMark && !sink.Put(mark)) {
        return sink.Written();
    }
    // With first equal to count the loop does not run, and the answer is 0, or 1 when a mark was
    // put.
    for (int i = first; i < count; ++i) {
        if (!sink.Put(swap(source[i]))) {
            break;
        }
    }
    return sink.Written();
}

// Writes the mark and converts into the rest of the output.
int ToUtf16WithMark(int codePage, const char* source, int count, std::uint16_t* output, int outputCount)
{
    if (IsEmpty(source, count)) {
        return 0;
    }
    if (!output) {
        // The extra unit is the mark, which the platform call knows nothing about.
        return KelMultiByteToWide(codePage, source, count, nullptr, 0) + 1;
    }
    // Must come before output[0] is written, since an output without room cannot take even the
    // mark.
    if (outputCount <= 0) {
        return 0;
    }
    output[0] = kMark16;
    return KelMultiByteToWide(codePage, source, count, output + 1, outputCount - 1) + 1;
}

int FromUtf16SkippingFirst(int codePage, const std::uint16_t* source, int count, char* output,
                           int outputCount)
{
    // A source of one unit holds nothing beyond the unit that is skipped, so there is nothing to
    // convert.
    if (IsEmpty(source, count) || count < 2) {
        return 0;
    }
    // Skips the first unit without looking at it; a source without a mark would lose its first
    // character here.
    return KelWideToMultiByte(codePage, source + 1, count - 1, output, output ? outputCount : 0);
}

int Utf16ToUcs4Values(const std::uint16_t* source, int count, std::uint32_t* output, int outputCount)
{
    if (IsEmpty(source, count)) {
        return 0;
    }
    Sink<std::uint32_t> sink(output, outputCount);
    for (int i = 0; i < count; ++i) {
        std::uint32_t value = source[i];
        // Both halves must be present and in order, else the unit is put as a value of its own.
        // D83D DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, and the second half is stepped
        // over.
        if (IsHigh(value) && i + 1 < count && IsLow(source[i + 1])) {
            value = 0x10000 + (value - 0xD800) * 0x400 + (source[i + 1] - 0xDC00u);
            ++i;
        }
        if (!sink.Put(value)) {
            break;
        }
    }
    return sink.Written();
}

int Ucs4BeToLeWithMark(const std::uint32_t* source, int count, std::uint32_t* output, int outputCount)
{
    if (IsEmpty(source, count)) {
        return 0;
    }
    // A mark already in the source swaps into U+FEFF by itself, so one is put first only when it
    // is absent; the output never gets two from this step.
    return SwapAll(source, count, 0, output, outputCount, source[0] != kSwappedMark32, kMark32, Swap32);
}

} // namespace

bool HasNoUtf16LeMark(const void* data, int byteCount)
{
    if (!data || byteCount < 2) {
        return true;
    }
    // Compares bytes rather than units, so the data need not be aligned for 16-bit reads.
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return !(bytes[0] == 0xFF && bytes[1] == 0xFE);
}

bool HasNoUtf16Mark(const std::uint16_t* data, int count)
{
    return IsEmpty(data, count) || data[0] != kMark16;
}

bool HasNoUcs4Mark(const std::uint32_t* data, int count)
{
    return IsEmpty(data, count) || data[0] != kMark32;
}

int CopyUtf16(const std::uint16_t* source, int count, std::uint16_t* output, int outputCount)
{
    if (IsEmpty(source, count)) {
        return 0;
    }
    // An identity swap reuses the shared loop, so counting and stopping at a full output work as
    // in the swapping converters.
    return SwapAll(source, count, 0, output, outputCount, false, kMark16, [](std::uint16_t u) { return u; });
}

int Utf16LeToBe(const std::uint16_t* source, int count, std::uint16_t* output, int outputCount, bool keep)
{
    if (IsEmpty(source, count)) {
        return 0;
    }
    // Only a real mark is dropped here; Utf16SwapBytes drops the first unit unseen.
    const int first = (!keep && source[0] == kMark16) ? 1 : 0;
    return SwapAll(source, count, first, output, outputCount, false, kMark16, Swap16);
}

int Utf16BeToLe(const std::uint16_t* source, int count, std::uint16_t* output, int outputCount)
{
    if (IsEmpty(source, count)) {
        return 0;
    }
    return SwapAll(source, count, 0, output, outputCount, source[0] != kSwappedMark16, kMark16, Swap16);
}

int Utf16SwapBytes(const std::uint16_t* source, int count, std::uint16_t* output, int outputCount, bool keep)
{
    if (IsEmpty(source, count)) {
        return 0;
    }
    return SwapAll(source, count, keep ? 0 : 1, output, outputCount, false, kMark16, Swap16);
}

int Utf16ToUcs2(const std::uint16_t* source, int count, std::uint16_t* output, int outputCount)
{
    if (IsEmpty(source, count)) {
        return 0;
    }
    Sink<std::uint16_t> sink(output, outputCount);
    for (int i = 0; i < count; ++i) {
        const std::uint16_t unit = source[i];
        // A low surrogate without a high one before it does not enter this branch and is copied
        // like an ordinary unit.
        if (IsHigh(unit)) {
            // Outside the basic plane: a placeholder square for the pair. Anything from DC00 up
            // counts as the second half, as it always has.
            if (i + 1 < count && source[i + 1] >= 0xDC00) {
                ++i;
                if (!sink.Put(0x25A0)) {
                    break;
                }
            }
            // Reached by a pair after its square was put and by a lone high surrogate, which thus
            // leaves no trace: D83D 0041 gives just 0041.
            continue;
        }
        if (!sink.Put(unit)) {
            break;
        }
    }
    return sink.Written();
}

int AnsiToUtf16(const char* source, int count, std::uint16_t* output, int outputCount)
{
    return ToUtf16WithMark(kKelCodePageAnsi, source, count, output, outputCount);
}

int Utf16ToAnsi(const std::uint16_t* source, int count, char* output, int outputCount)
{
    if (IsEmpty(source, count)) {
        return 0;
    }
    // Tests for the mark, unlike the UTF-7 and UTF-8 converters, so a source without one keeps its
    // first character.
    const int first = source[0] == kMark16 ? 1 : 0;
    return KelWideToMultiByte(kKelCodePageAnsi, source + first, count - first, output,
                              output ? outputCount : 0);
}

int Utf16ToUcs4(const std::uint16_t* source, int count, std::uint32_t* output, int outputCount)
{
    return Utf16ToUcs4Values(source, count, output, outputCount);
}

int Utf16ToUcs4Low(const std::uint16_t* source, int count, std::uint32_t* output, int outputCount)
{
    return Utf16ToUcs4Values(source, count, output, outputCount);
}

int Ucs4ToUtf16(const std::uint32_t* source, int count, std::uint16_t* output, int outputCount)
{
    if (IsEmpty(source, count)) {
        return 0;
    }
    Sink<std::uint16_t> sink(output, outputCount);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t value = source[i];
        // Values from D800 to DFFF also take this path and become a single unit unchanged.
        if (value <= 0xFFFF) {
            if (!sink.Put(static_cast<std::uint16_t>(value))) {
                break;
            }
        } else if (value <= 0x10FFFF) {
            // Checked for both units up front, so the results of the two puts below need no test.
            if (!sink.HasRoom(2)) {
                break;
            }
            // 0x1F600 less 0x10000 is 0xF600, whose upper bits give 0x3D and so D83D. The low ten
            // bits, 0x200, give DE00; subtracting 0x10000 would not change them.
            sink.Put(static_cast<std::uint16_t>(0xD800 + ((value - 0x10000) >> 10)));
            sink.Put(static_cast<std::uint16_t>(0xDC00 + (value & 0x3FF)));
        } else if (!sink.Put(0xFFFD)) {
            break;
        }
    }
    return sink.Written();
}

int Ucs4ToUcs4Be(const std::uint32_t* source, int count, std::uint32_t* output, int outputCount, bool keep)
{
    if (IsEmpty(source, count)) {
        return 0;
    }
    Sink<std::uint32_t> sink(output, outputCount);
    for (int i = 0; i < count; ++i) {
        // Looks at every value, not just the first, which is why this does not go through SwapAll.
        if (!keep && source[i] == kMark32) {
            continue;
        }
        if (!sink.Put(Swap32(source[i]))) {
            break;
        }
    }
    return sink.Written();
}

int Ucs4ToBe(const std::uint32_t* source, int count, std::uint32_t* output, int outputCount, bool keep)
{
    if (IsEmpty(source, count)) {
        return 0;
    }
    return SwapAll(source, count, keep ? 0 : 1, output, outputCount, false, kMark32, Swap32);
}

int Ucs4BeToLe(const std::uint32_t* source, int count, std::uint32_t* output, int outputCount)
{
    return Ucs4BeToLeWithMark(source, count, output, outputCount);
}

int Ucs4BeToLe2(const std::uint32_t* source, int count, std::uint32_t* output, int outputCount)
{
    return Ucs4BeToLeWithMark(source, count, output, outputCount);
}

int Utf16ToUtf7(const std::uint16_t* source, int count, char* output, int outputCount)
{
    return FromUtf16SkippingFirst(kKelCodePageUtf7, source, count, output, outputCount);
}

int Utf16ToUtf8(const std::uint16_t* source, int count, char* output, int outputCount)
{
    return FromUtf16SkippingFirst(kKelCodePageUtf8, source, count, output, outputCount);
}

int Utf7ToUtf16(const char* source, int count, std::uint16_t* output, int outputCount)
{
    return ToUtf16WithMark(kKelCodePageUtf7, source, count, output, outputCount);
}

int Utf8ToUtf16(const char* source, int count, std::uint16_t* output, int outputCount)
{
    return ToUtf16WithMark(kKelCodePageUtf8, source, count, output, outputCount);
}

int EncodeUtf8Char(std::uint32_t code, char* output)
{
    // Codes above U+FFFF lose their upper bits here, so a four-byte form never arises and 3 bytes
    // of output are enough for any code.
    code &= 0xFFFF;
    if (code < 0x80) {
        if (output) {
            output[0] = static_cast<char>(code);
        }
        return 1;
    }
    if (code < 0x800) {
        if (output) {
            output[0] = static_cast<char>(0xC0 | (code >> 6));
            output[1] = static_cast<char>(0x80 | (code & 0x3F));
        }
        return 2;
    }
    if (output) {
        // U+25A0 splits into 2, 0x16 and 0x20, giving E2 96 A0.
        output[0] = static_cast<char>(0xE0 | (code >> 12));
        output[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        output[2] = static_cast<char>(0x80 | (code & 0x3F));
    }
    return 3;
}
