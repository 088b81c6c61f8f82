/*
 * Computes a short printable check value over a byte chunk and tests a stored one against it.
 * Making and verifying both go through TagOf, so they build the tag by the same steps.
 */
#include "content/builder/QuorIntegrityTag.h"

#include "content/builder/QuorCrc16.h"

namespace {

constexpr std::uint16_t kTagMix = 0x5A3C;
// '!' to '~': 94 printable characters without the blank.
constexpr unsigned kFirstPrintable = 0x21;
constexpr unsigned kPrintableCount = 94;

void AppendTagChar(std::string& out, unsigned part)
{
    // The remainder folds a byte into 94 characters, so values 94 apart share one: 0 and 94 both
    // give '!'.
    const char c = static_cast<char>(kFirstPrintable + part % kPrintableCount);
    if (c == ',' || c == '\\') {
        out += '\\';
    }
    out += c;
}

std::string TagOf(std::span<const std::uint8_t> chunk, const char* prefix)
{
    const std::uint16_t value = static_cast<std::uint16_t>(QuorCrc16(chunk) ^ kTagMix);
    std::string tag = prefix;
    tag += "!%";
    AppendTagChar(tag, value >> 8);
    AppendTagChar(tag, value & 0xFF);
    return tag;
}

} // namespace

std::string MakeQuorIntegrityTag(std::span<const std::uint8_t> chunk, std::int32_t playMode)
{
    return TagOf(chunk, playMode == 2 ? "Vs" : "Vu");
}

bool VerifyQuorIntegrityTag(std::string_view tag, std::span<const std::uint8_t> chunk)
{
    // The tag is recomputed rather than parsed, so the escaping has to match too.
    return tag == TagOf(chunk, "Vs") || tag == TagOf(chunk, "Vu");
}
