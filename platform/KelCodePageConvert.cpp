/*
 * Converts text between a code page and UTF-16 by running iconv in a loop and repairing by hand
 * whatever iconv rejects. Both public functions resolve the code page, let Decode or Encode build
 * the whole result in memory, and leave it to CountOrCopy to count or copy it. Because counting
 * and converting take the same path, their lengths agree. The converters come from a cache that
 * belongs to the calling thread, so conversions on different threads do not disturb each other.
 */
#include "platform/KelCodePageConvert.h"

#include "platform/KelCodePage.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

// iconv_open reports failure as -1 cast to its handle type, not as null.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
// Naming the byte order keeps iconv from writing a byte order mark, which plain UTF-16 would put
// before the text.
const char* const kWideName = "UTF-16LE";

} // namespace

const char* KelIconvName(int codePage)
{
    switch (codePage) {
    case 932:
        return "CP932";
    case 936:
        return "CP936";
    case 949:
        return "CP949";
    case 950:
        return "CP950";
    case 1252:
        return "CP1252";
    case kKelCodePageUtf7:
        return "UTF-7";
    case kKelCodePageUtf8:
        return "UTF-8";
    default:
        return nullptr;
    }
}

namespace {

// iconv_open is far dearer than a conversion, and every conversion is made twice (count, then
// convert): each thread keeps its converters open.
class ConverterCache {
public:
    ~ConverterCache()
    {
        for (const Entry& entry : m_entries) {
            iconv_close(entry.cd);
        }
    }

    iconv_t Get(int codePage, bool toWide)
    {
        for (const Entry& entry : m_entries) {
            if (entry.codePage == codePage && entry.toWide == toWide) {
                // A call without buffers returns the converter to its initial state; otherwise a
                // shift state or an error from the previous text would leak into this one.
                iconv(entry.cd, nullptr, nullptr, nullptr, nullptr);
                return entry.cd;
            }
        }
        const char* name = KelIconvName(codePage);
        if (!name) {
            return kNoConverter;
        }
        iconv_t cd = toWide ? iconv_open(kWideName, name) : iconv_open(name, kWideName);
        // Only open converters are stored, so a failed open is tried again on the next call.
        if (cd != kNoConverter) {
            m_entries.push_back({codePage, toWide, cd});
        }
        return cd;
    }

private:
    struct Entry {
        int codePage;
        bool toWide;
        iconv_t cd;
    };
    std::vector<Entry> m_entries;
};

// An iconv handle carries conversion state and must not be used by two threads at once, hence one
// cache for each thread, closed when the thread ends.
thread_local ConverterCache t_converters;

// Tells Decode whether a rejected lead byte and the byte after it form one bad character or
// whether the second byte stands on its own.
bool IsTrailByte(int codePage, std::uint8_t byte)
{
    switch (codePage) {
    case 932:
        return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
    case 936:
        return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE);
    case 949:
        return (byte >= 0x41 && byte <= 0x5A) || (byte >= 0x61 && byte <= 0x7A) ||
               (byte >= 0x81 && byte <= 0xFE);
    case 950:
        return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
    default:
        return false;
    }
}

std::uint16_t DefaultWideChar(int codePage)
{
    if (codePage == kKelCodePageUtf7 || codePage == kKelCodePageUtf8) {
        return 0xFFFD;
    }
    return codePage == 932 ? 0x30FB : 0x003F;
}

// Single bytes that iconv's tables leave out but the program's platform maps.
bool ExtraSingleByte(int codePage, std::uint8_t byte, std::uint16_t& unit)
{
    if (codePage == 932) {
        switch (byte) {
        case 0x80:
            unit = 0x0080;
            return true;
        case 0xA0:
            unit = 0xF8F0;
            return true;
        case 0xFD:
        case 0xFE:
        case 0xFF:
            // 0xFD, 0xFE and 0xFF become U+F8F1, U+F8F2 and U+F8F3.
            unit = static_cast<std::uint16_t>(0xF8F1 + (byte - 0xFD));
            return true;
        default:
            return false;
        }
    }
    if (codePage == 1252) {
        // The five holes of the table stand for the C1 controls of the same value.
        if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D) {
            unit = byte;
            return true;
        }
    }
    return false;
}

// Searches ExtraSingleByte backwards, so the two directions cannot drift apart. The byte is left
// untouched when nothing matches, and Encode relies on that for its "?".
bool ExtraWideChar(int codePage, std::uint16_t unit, char& byte)
{
    for (int b = 0x80; b <= 0xFF; ++b) {
        std::uint16_t mapped = 0;
        if (ExtraSingleByte(codePage, static_cast<std::uint8_t>(b), mapped) && mapped == unit) {
            byte = static_cast<char>(b);
            return true;
        }
    }
    return false;
}

// Builds each unit from its low and high byte, so the result does not depend on the byte order of
// the machine: 0x42 0x30 becomes 0x3042.
void AppendUnits(std::vector<std::uint16_t>& units, const char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        units.push_back(static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                   (static_cast<std::uint8_t>(bytes[i + 1]) << 8)));
    }
}

bool Decode(int codePage, const char* source, std::size_t count, std::vector<std::uint16_t>& units)
{
    iconv_t cd = t_converters.Get(codePage, true);
    if (cd == kNoConverter) {
        return false;
    }
    units.reserve(count);
    char* in = const_cast<char*>(source);
    std::size_t inLeft = count;
    char chunk[2048];
    for (;;) {
        char* out = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        // Saved at once, because appending may allocate memory and change errno.
        const int error = errno;
        AppendUnits(units, chunk, static_cast<std::size_t>(out - chunk));
        if (result != static_cast<std::size_t>(-1)) {
            return true;
        }
        // The chunk is full. iconv has already moved in and inLeft past what it converted, so the
        // next round carries on from there.
        if (error == E2BIG) {
            continue;
        }
        if (error == EILSEQ && inLeft > 0) {
            const auto first = static_cast<std::uint8_t>(*in);
            std::uint16_t unit = DefaultWideChar(codePage);
            std::size_t skip = 1;
            // A byte with a mapping of its own fills unit and uses up one byte. Otherwise unit
            // keeps the default character, and two bytes go only when they look like a pair: in
            // 932 a rejected 0x81 followed by 0x20 loses just the 0x81, and the space is still
            // decoded.
            if (!ExtraSingleByte(codePage, first, unit) && KelIsLeadByte(codePage, first) && inLeft >= 2 &&
                IsTrailByte(codePage, static_cast<std::uint8_t>(in[1]))) {
                skip = 2;
            }
            units.push_back(unit);
            in += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            continue;
        }
        // EINVAL: the source ends inside a character.
        units.push_back(DefaultWideChar(codePage));
        // One default character stands for the whole incomplete tail, however many bytes it has.
        return true;
    }
}

bool IsHigh(std::uint16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(std::uint16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool Encode(int codePage, const std::uint16_t* source, std::size_t count, std::string& bytes)
{
    iconv_t cd = t_converters.Get(codePage, false);
    if (cd == kNoConverter) {
        return false;
    }
    // iconv refuses lone surrogates; the platform takes them as U+FFFD.
    std::vector<char> wide(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint16_t unit = source[i];
        if (IsHigh(unit)) {
            if (i + 1 < count && IsLow(source[i + 1])) {
                // The high half is stored here, and the low half by the common lines at the end of
                // the loop. For D83D DE00 at i = 0, bytes 0 and 1 become 3D D8, i moves to 1, and
                // bytes 2 and 3 become 00 DE.
                wide[2 * i] = static_cast<char>(unit & 0xFF);
                wide[2 * i + 1] = static_cast<char>(unit >> 8);
                ++i;
                unit = source[i];
            } else {
                unit = 0xFFFD;
            }
        } else if (IsLow(unit)) {
            unit = 0xFFFD;
        }
        wide[2 * i] = static_cast<char>(unit & 0xFF);
        wide[2 * i + 1] = static_cast<char>(unit >> 8);
    }
    bytes.reserve(count * 2);
    char* in = wide.data();
    std::size_t inLeft = wide.size();
    char chunk[2048];
    // The loop has two phases: first the text, then a call without input that makes the converter
    // write what it still holds. Both use the same chunk and the same E2BIG retry.
    bool flushing = false;
    for (;;) {
        char* out = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t result =
            flushing ? iconv(cd, nullptr, nullptr, &out, &outLeft) : iconv(cd, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        bytes.append(chunk, static_cast<std::size_t>(out - chunk));
        if (result != static_cast<std::size_t>(-1)) {
            if (flushing) {
                return true;
            }
            // A shifting target (UTF-7) closes its last run here.
            flushing = true;
            continue;
        }
        if (error == E2BIG) {
            continue;
        }
        // Only a character the target lacks is replaced below; any other stop ends the conversion
        // with the bytes gathered so far.
        if (error != EILSEQ || flushing || inLeft < 2) {
            return true;
        }
        const auto unit = static_cast<std::uint16_t>(static_cast<std::uint8_t>(in[0]) |
                                                     (static_cast<std::uint8_t>(in[1]) << 8));
        // A surrogate pair is skipped whole, so a character outside the code page gives one "?"
        // and not two.
        const std::size_t skip = (IsHigh(unit) && inLeft >= 4) ? 4 : 2;
        char byte = '?';
        // Replaces the "?" only for units with a single byte of their own: in 932, U+F8F1 goes
        // back to 0xFD.
        ExtraWideChar(codePage, unit, byte);
        bytes.push_back(byte);
        in += skip;
        inLeft -= skip;
    }
}

// Works on the finished result, so a short output is never partly written: 3 units into room for 2
// give 0. No terminator is added, and a result too long for an int also gives 0.
template <typename Unit, typename Container>
int CountOrCopy(const Container& result, Unit* output, int outputCount)
{
    if (result.size() > static_cast<std::size_t>(INT_MAX)) {
        return 0;
    }
    const int needed = static_cast<int>(result.size());
    if (!output) {
        return needed;
    }
    if (outputCount < needed) {
        return 0;
    }
    std::copy(result.begin(), result.end(), output);
    return needed;
}

} // namespace

int KelMultiByteToWide(int codePage, const char* source, int sourceCount, std::uint16_t* output,
                       int outputCount)
{
    // The count must be given: a negative one does not mean "up to the terminator" but gives 0, as
    // an empty source does.
    if (!source || sourceCount <= 0) {
        return 0;
    }
    std::vector<std::uint16_t> units;
    // Resolved once here, so a change of the system code page during the call cannot mix two pages
    // in one result.
    if (!Decode(KelResolveCodePage(codePage), source, static_cast<std::size_t>(sourceCount), units)) {
        return 0;
    }
    return CountOrCopy(units, output, outputCount);
}

int KelWideToMultiByte(int codePage, const std::uint16_t* source, int sourceCount, char* output,
                       int outputCount)
{
    if (!source || sourceCount <= 0) {
        return 0;
    }
    std::string bytes;
    if (!Encode(KelResolveCodePage(codePage), source, static_cast<std::size_t>(sourceCount), bytes)) {
        return 0;
    }
    return CountOrCopy(bytes, output, outputCount);
}
