// ExpandSheetInto: a fast step reads two runs from one peek of the stream; each run is its length code,
// looked up in a fixed table, then its symbol, looked up in the sheet's table, and is written with two
// block stores. Anything unusual goes one round through the bitwise rules, which keeps the result
// theirs exactly.

#include "libs/glyfbank/GlyfSheet.h"
#include "libs/glyfbank/GlyfSheetBitwise.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace glyf {

namespace {

using detail::BitReader;
using detail::IndexSink;
using detail::Round;

// The run length code (n ones, a 0, n more bits) looked up over its first kRunCodeBits bits: the run in
// bytes and the bits the code takes, for codes that fit; longer ones take a careful round.
constexpr unsigned kRunCodeBits = 12;
constexpr unsigned kFastPrefix = (kRunCodeBits - 1) / 2;
// The longest run a fast step writes, in bytes.
constexpr std::size_t kFastRunBytes = ((std::size_t(2) << kFastPrefix) - 1) * 2;

// Symbols are looked up over their first bits at once: few for the small palettes (short codes), more
// for the large ones.
constexpr unsigned kNarrowLookupBits = 10;
constexpr unsigned kWideLookupBits = 14;

// A fast step peeks 57 bits and reads two runs from them.
constexpr unsigned kRunBits = 2 * kFastPrefix + 1 + kWideLookupBits;
static_assert(2 * kRunBits <= 57);

struct RunCode {
    std::uint16_t bytes; // 0: the code does not fit
    std::uint8_t bits;
    std::uint8_t unused;
};

struct LookupEntry {
    std::uint16_t value; // a leaf: its index repeated to 16 bits (one byte) or as is (wide); else the
                         // node number to walk on from
    std::uint8_t bits;   // bits consumed
    std::uint8_t leaf;
};

using RunCodeTable = std::array<RunCode, std::size_t(1) << kRunCodeBits>;

constexpr RunCodeTable MakeRunCodes(unsigned wideShift)
{
    RunCodeTable table{};
    for (unsigned ones = 0; ones <= kFastPrefix; ++ones) {
        const unsigned bits = 2 * ones + 1;
        for (std::uint32_t rest = 0; rest < (1u << ones); ++rest) {
            const std::uint32_t code = ((1u << ones) - 1) << (ones + 1) | rest; // ones, 0, rest
            const std::uint32_t run = (1u << ones) + rest;
            const unsigned free = kRunCodeBits - bits;
            for (std::uint32_t tail = 0; tail < (1u << free); ++tail)
                table[code << free | tail] = {static_cast<std::uint16_t>(run << wideShift),
                                              static_cast<std::uint8_t>(bits), 0};
        }
    }
    return table;
}

constexpr RunCodeTable kNarrowRunCodes = MakeRunCodes(0);
constexpr RunCodeTable kWideRunCodes = MakeRunCodes(1);

std::uint16_t FillValue(std::uint32_t index, bool wide)
{
    return static_cast<std::uint16_t>(wide ? index : index * 0x0101u);
}

// Fills the entries of every pattern that starts with `prefix` (depth bits) below `number`.
void FillLookup(const SheetView& view, LookupEntry* table, unsigned lookupBits, std::uint32_t number,
                unsigned depth, std::uint32_t prefix)
{
    const bool leaf = number < view.paletteCount;
    if (leaf || depth == lookupBits) {
        const unsigned free = lookupBits - depth;
        const LookupEntry entry{leaf ? FillValue(number, view.WideIndices())
                                     : static_cast<std::uint16_t>(number),
                                static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(leaf)};
        std::fill(table + (prefix << free), table + ((prefix + 1) << free), entry);
        return;
    }
    const std::uint32_t node = number - view.paletteCount;
    FillLookup(view, table, lookupBits, detail::Child(view, node, 0), depth + 1, prefix << 1);
    FillLookup(view, table, lookupBits, detail::Child(view, node, 1), depth + 1, prefix << 1 | 1);
}

// The next 57 or more bits from `pos`, most significant first; the caller keeps 8 bytes ahead.
[[gnu::always_inline]] inline std::uint64_t Peek(const std::uint8_t* stream, std::uint64_t pos)
{
    std::uint64_t v;
    std::memcpy(&v, stream + (pos >> 3), 8);
    if constexpr (std::endian::native == std::endian::little)
        v = __builtin_bswap64(v);
    return v << (pos & 7);
}

using Block = std::uint64_t __attribute__((vector_size(16)));

inline void Store(std::uint8_t* p, Block v)
{
    std::memcpy(p, &v, sizeof v);
}

[[gnu::noinline]] void FillLong(std::uint8_t* p, Block v, std::size_t bytes)
{
    for (std::size_t at = 32; at < bytes; at += 16)
        Store(p + at, v);
}

// Writes `bytes` bytes of the 16-bit pattern at p, and up to 31 more.
[[gnu::always_inline]] inline void Fill(std::uint8_t* p, std::uint16_t pattern, std::size_t bytes)
{
    using Halves = std::uint16_t __attribute__((vector_size(16)));
    const Block v = reinterpret_cast<Block>(Halves{} + pattern);
    Store(p, v);
    Store(p + 16, v);
    if (bytes > 32) [[unlikely]]
        FillLong(p, v, bytes);
}
static_assert(kExpandSlack >= 32);

struct Sheet {
    const SheetView& view;
    std::uint8_t* dest;
    const RunCode* runCodes;
    const LookupEntry* symbols;
    unsigned lookupShift;
    unsigned wideShift;
};

// Up to two runs by table, as many as it answers; 0 (nothing read or written) when the round needs
// the bitwise rules. The caller keeps the peek inside the stream and the runs inside the array.
[[gnu::always_inline]] inline unsigned FastStep(const Sheet& sheet, std::uint64_t& pos, std::uint8_t*& cur)
{
    std::uint64_t bits = Peek(sheet.view.stream, pos);
    const RunCode code = sheet.runCodes[bits >> (64 - kRunCodeBits)];
    const LookupEntry entry = sheet.symbols[(bits << code.bits) >> sheet.lookupShift];
    if (code.bytes == 0 || !entry.leaf)
        return 0;
    Fill(cur, entry.value, code.bytes);
    cur += code.bytes;
    const unsigned used = code.bits + entry.bits;
    bits <<= used;
    const RunCode code2 = sheet.runCodes[bits >> (64 - kRunCodeBits)];
    const LookupEntry entry2 = sheet.symbols[(bits << code2.bits) >> sheet.lookupShift];
    if (code2.bytes == 0 || !entry2.leaf) {
        pos += used;
        return 1;
    }
    Fill(cur, entry2.value, code2.bytes);
    cur += code2.bytes;
    pos += used + code2.bits + entry2.bits;
    return 2;
}

// One round that FastStep would not take: a long code walks on from the table's node, anything else
// goes by the bitwise rules. Peeks only before fastEnd.
Round CarefulRound(const Sheet& sheet, std::uint64_t fastEnd, std::uint64_t& pos, std::size_t& written,
                   const IndexSink& sink, std::string& why)
{
    const SheetView& view = sheet.view;
    const std::uint64_t bits = pos < fastEnd ? Peek(view.stream, pos) : 0;
    const RunCode code = sheet.runCodes[bits >> (64 - kRunCodeBits)];
    const LookupEntry entry = sheet.symbols[(bits << code.bits) >> sheet.lookupShift];
    if (pos >= fastEnd || code.bytes == 0 || entry.leaf) {
        BitReader in(view.stream, view.streamLength, pos);
        const Round round = detail::BitwiseRound(view, in, sink, written, why);
        pos = in.Position();
        return round;
    }
    BitReader in(view.stream, view.streamLength, pos + code.bits + entry.bits);
    std::uint32_t number = entry.value;
    while (number >= view.paletteCount) {
        if (in.AtEnd())
            return Round::Stop;
        number = detail::Child(view, number - view.paletteCount, in.Bit());
    }
    pos = in.Position();
    if (!detail::WriteRun(sink, written, code.bytes >> sheet.wideShift, number, why))
        return Round::Damaged;
    return in.AtEnd() ? Round::Stop : Round::Continue;
}

ExpandStatus Expand(const Sheet& sheet, std::string& why)
{
    const SheetView& view = sheet.view;
    const IndexSink sink{sheet.dest, view.expandedSize >> sheet.wideShift, view.WideIndices(),
                         view.expandedSize};
    std::uint8_t* cur = sheet.dest;
    std::uint64_t pos = 0;
    // Fast steps start only before these, so every peek stays inside the stream and no fast run passes
    // the end of the array; near them the bitwise rules take over.
    const std::uint64_t fastEnd = view.streamLength >= 8 ? (std::uint64_t(view.streamLength) - 7) * 8 : 0;
    const std::size_t fillRoom =
        view.expandedSize > 2 * kFastRunBytes ? view.expandedSize - 2 * kFastRunBytes : 0;
    std::uint8_t* const fillEnd = sheet.dest + fillRoom;
    Round round = Round::Continue;
    while (round == Round::Continue && pos < fastEnd && cur < fillEnd) {
        // Steps that surely stay inside both bounds, each reading at most two runs' bits and writing
        // at most two fast runs.
        std::uint64_t steps =
            std::min<std::uint64_t>((fastEnd - pos - 1) / (2 * kRunBits) + 1,
                                    std::size_t(fillEnd - cur - 1) / (2 * kFastRunBytes) + 1);
        while (steps > 0 && FastStep(sheet, pos, cur) == 2)
            --steps;
        if (steps == 0)
            continue;
        std::size_t written = std::size_t(cur - sheet.dest) >> sheet.wideShift;
        round = CarefulRound(sheet, fastEnd, pos, written, sink, why);
        cur = sheet.dest + (written << sheet.wideShift);
    }
    std::size_t written = std::size_t(cur - sheet.dest) >> sheet.wideShift;
    ExpandStatus status = round == Round::Damaged ? ExpandStatus::Damaged : ExpandStatus::Ok;
    if (round == Round::Continue) {
        BitReader in(view.stream, view.streamLength, pos);
        status = detail::BitwiseFrom(view, in, sink, written, why);
    }
    // Block stores may have run past the last index written; what the stream leaves is index 0.
    std::uint8_t* const last = sheet.dest + (written << sheet.wideShift);
    std::memset(last, 0, view.expandedSize - std::size_t(last - sheet.dest));
    return status;
}

} // namespace

ExpandStatus ExpandSheetInto(const SheetView& view, std::uint8_t* dest, std::string& why)
{
    const bool wide = view.WideIndices();
    const unsigned lookupBits = wide ? kWideLookupBits : kNarrowLookupBits;
    // Without a tree, or without room for its table, every round goes by the bitwise rules.
    std::unique_ptr<LookupEntry[]> symbols;
    if (view.nodeCount > 0)
        symbols.reset(new (std::nothrow) LookupEntry[std::size_t(1) << lookupBits]);
    if (!symbols) {
        const IndexSink sink{dest, wide ? view.expandedSize / 2u : view.expandedSize, wide,
                             view.expandedSize};
        std::memset(dest, 0, view.expandedSize);
        std::size_t written = 0;
        BitReader in(view.stream, view.streamLength);
        return detail::BitwiseFrom(view, in, sink, written, why);
    }
    FillLookup(view, symbols.get(), lookupBits, view.paletteCount, 0, 0);
    const Sheet sheet{view,
                      dest,
                      wide ? kWideRunCodes.data() : kNarrowRunCodes.data(),
                      symbols.get(),
                      64 - lookupBits,
                      wide ? 1u : 0u};
    return Expand(sheet, why);
}

} // namespace glyf
