#include "libs/glyfbank/GlyfSheet.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace glyf {

namespace {

std::uint32_t Be32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint16_t Be16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// Most significant bit first within each byte.
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::uint32_t length)
        : m_data(data), m_bits(std::uint64_t(length) * 8)
    {
    }
    bool AtEnd() const { return m_pos >= m_bits; }
    unsigned Bit()
    {
        const unsigned b = (m_data[m_pos >> 3] >> (7 - (m_pos & 7))) & 1u;
        ++m_pos;
        return b;
    }
    std::uint64_t Left() const { return m_bits - m_pos; }
    std::uint64_t Position() const { return m_pos; }
    void SkipTo(std::uint64_t pos) { m_pos = pos; }

private:
    const std::uint8_t* m_data;
    std::uint64_t m_bits;
    std::uint64_t m_pos = 0;
};

} // namespace

bool ParseSheet(std::span<const std::uint8_t> bytes, SheetView& view, std::string& why)
{
    std::size_t pos = 0;
    auto left = [&] { return bytes.size() - pos; };
    auto u32 = [&](std::uint32_t& v) {
        if (left() < 4)
            return false;
        v = Be32(bytes.data() + pos);
        pos += 4;
        return true;
    };
    view = SheetView{};
    if (!u32(view.paletteCount)) {
        why = "no palette count";
        return false;
    }
    // Child numbers are 16-bit, so a larger palette could not be coded.
    if (view.paletteCount == 0 || view.paletteCount > 0x10000) {
        why = "palette count " + std::to_string(view.paletteCount) + " out of range";
        return false;
    }
    if (left() / 4 < view.paletteCount) {
        why = "palette runs past the sheet";
        return false;
    }
    view.palette = bytes.data() + pos;
    pos += std::size_t(view.paletteCount) * 4;
    if (!u32(view.nodeCount) || left() / 4 < view.nodeCount) {
        why = "tree runs past the sheet";
        return false;
    }
    view.nodes = bytes.data() + pos;
    pos += std::size_t(view.nodeCount) * 4;
    const std::uint32_t numbers = view.paletteCount + view.nodeCount;
    for (std::uint32_t k = 0; k < 2 * view.nodeCount; ++k) {
        if (Be16(view.nodes + 2 * k) >= numbers) {
            why = "tree node " + std::to_string(k / 2) + " names child " +
                  std::to_string(Be16(view.nodes + 2 * k)) + " outside the tree";
            return false;
        }
    }
    if (!u32(view.expandedSize) || !u32(view.streamLength) || left() < view.streamLength) {
        why = "stream runs past the sheet";
        return false;
    }
    if (view.WideIndices() && view.expandedSize % 2 != 0) {
        why = "odd expanded size for 16-bit indices";
        return false;
    }
    view.stream = bytes.data() + pos;
    return true;
}

namespace {

// Allocates the zeroed array of the expanded size.
ExpandStatus Allocate(const SheetView& view, ExpandedSheet& out, std::string& why)
{
    out = ExpandedSheet{};
    out.wide = view.WideIndices();
    out.data.reset(new (std::nothrow) std::uint8_t[view.expandedSize ? view.expandedSize : 1]());
    if (!out.data) {
        why = "no memory for " + std::to_string(view.expandedSize) + " bytes";
        return ExpandStatus::NoMemory;
    }
    out.size = view.expandedSize;
    return ExpandStatus::Ok;
}

std::size_t Slots(const ExpandedSheet& out)
{
    return out.wide ? out.size / 2 : out.size;
}

// Writes one run; false (damaged) when it would pass the expanded size.
[[gnu::noinline, gnu::cold]] bool RunTooLong(const ExpandedSheet& out, std::string& why)
{
    why = "a run passes the expanded size of " + std::to_string(out.size) + " bytes";
    return false;
}

inline bool WriteRun(ExpandedSheet& out, std::size_t& written, std::uint64_t run, std::uint32_t number,
                     std::string& why)
{
    if (run > Slots(out) - written)
        return RunTooLong(out, why);
    if (out.wide) {
        const auto v = static_cast<std::uint16_t>(number);
        std::uint8_t* p = out.data.get() + 2 * written;
        for (std::uint64_t i = 0; i < run; ++i, p += 2)
            std::memcpy(p, &v, 2);
    } else {
        std::memset(out.data.get() + written, static_cast<int>(number), run);
    }
    written += run;
    return true;
}

constexpr unsigned kMaxPrefix = 40;

// The expansion one bit at a time, from wherever the reader stands: the rule every faster path must
// match exactly.
ExpandStatus ExpandBitwiseFrom(const SheetView& view, BitReader& in, ExpandedSheet& out, std::size_t& written,
                               std::string& why)
{
    const std::uint32_t palette = view.paletteCount;
    while (true) {
        unsigned ones = 0;
        while (true) {
            if (in.AtEnd())
                return ExpandStatus::Ok;
            if (in.Bit() == 0)
                break;
            ++ones;
        }
        if (in.AtEnd())
            return ExpandStatus::Ok;
        std::uint64_t run = 1;
        if (ones > 0) {
            if (ones > kMaxPrefix) {
                why = "run length prefix of " + std::to_string(ones) + " bits";
                return ExpandStatus::Damaged;
            }
            if (in.Left() < ones)
                return ExpandStatus::Ok;
            std::uint64_t rest = 0;
            for (unsigned i = 0; i < ones; ++i)
                rest = rest << 1 | in.Bit();
            run = (std::uint64_t(1) << ones) + rest;
        }
        std::uint32_t number = palette;
        while (number >= palette) {
            if (in.AtEnd())
                return ExpandStatus::Ok;
            // ParseSheet proved every child names a leaf or a node; the root is node 0, which exists
            // only when the tree has nodes.
            const std::uint32_t node = number - palette;
            if (node >= view.nodeCount) {
                why = "the tree has no root";
                return ExpandStatus::Damaged;
            }
            number = Be16(view.nodes + 4 * node + 2 * in.Bit());
        }
        if (!WriteRun(out, written, run, number, why))
            return ExpandStatus::Damaged;
        if (in.AtEnd())
            return ExpandStatus::Ok;
    }
}

// The first kLookupBits bits of a symbol, looked up at once: the leaf they reach and the bits it took,
// or the inner node where they leave the walk.
constexpr unsigned kLookupBits = 14;

struct LookupEntry {
    std::uint16_t number; // a leaf, or the node number to walk on from
    std::uint8_t bits;    // bits consumed
};

// Fills the entries of every pattern that starts with `prefix` (depth bits) below `number`.
void FillLookup(const SheetView& view, LookupEntry* table, std::uint32_t number, unsigned depth,
                std::uint32_t prefix)
{
    if (number < view.paletteCount || depth == kLookupBits) {
        const unsigned free = kLookupBits - depth;
        const LookupEntry entry{static_cast<std::uint16_t>(number), static_cast<std::uint8_t>(depth)};
        std::fill(table + (prefix << free), table + ((prefix + 1) << free), entry);
        return;
    }
    const std::uint8_t* node = view.nodes + 4 * (number - view.paletteCount);
    FillLookup(view, table, Be16(node), depth + 1, prefix << 1);
    FillLookup(view, table, Be16(node + 2), depth + 1, prefix << 1 | 1);
}

// Needs a root (a tree with nodes).
std::unique_ptr<LookupEntry[]> BuildLookup(const SheetView& view)
{
    std::unique_ptr<LookupEntry[]> table(new (std::nothrow) LookupEntry[std::size_t(1) << kLookupBits]);
    if (table)
        FillLookup(view, table.get(), view.paletteCount, 0, 0);
    return table;
}

constexpr unsigned kWindowBits = 57;

// Bits read from a 64-bit window; the caller keeps enough bytes ahead that every peek stays inside the
// stream.
class WindowReader {
public:
    WindowReader(const std::uint8_t* data, std::uint64_t pos) : m_data(data), m_pos(pos) {}
    // The next kWindowBits or more bits, most significant first.
    std::uint64_t Peek() const
    {
        std::uint64_t v;
        std::memcpy(&v, m_data + (m_pos >> 3), 8);
        if constexpr (std::endian::native == std::endian::little)
            v = __builtin_bswap64(v);
        return v << (m_pos & 7);
    }
    void Skip(unsigned n) { m_pos += n; }
    std::uint64_t Position() const { return m_pos; }

private:
    const std::uint8_t* m_data;
    std::uint64_t m_pos;
};

// Bits a step of the fast path may read before it needs a fresh window (prefix, its 0, the rest and the
// looked-up part of the symbol), and the stream it keeps ahead so the slow path handles every ending.
constexpr unsigned kStepBits = 2 * kMaxPrefix + 1 + kLookupBits;
constexpr std::uint64_t kMarginBits = 2 * 64 + kStepBits;

} // namespace

ExpandStatus ExpandSheetBitwise(const SheetView& view, ExpandedSheet& out, std::string& why)
{
    const ExpandStatus allocated = Allocate(view, out, why);
    if (allocated != ExpandStatus::Ok)
        return allocated;
    std::size_t written = 0;
    BitReader in(view.stream, view.streamLength);
    return ExpandBitwiseFrom(view, in, out, written, why);
}

ExpandStatus ExpandSheet(const SheetView& view, ExpandedSheet& out, std::string& why)
{
    const ExpandStatus allocated = Allocate(view, out, why);
    if (allocated != ExpandStatus::Ok)
        return allocated;
    std::size_t written = 0;
    BitReader in(view.stream, view.streamLength);
    const std::uint64_t totalBits = std::uint64_t(view.streamLength) * 8;
    std::unique_ptr<LookupEntry[]> lookup;
    if (view.nodeCount > 0 && totalBits > kMarginBits)
        lookup = BuildLookup(view);
    if (lookup) {
        // Each step either does exactly what one round of the bitwise loop does, or leaves before
        // reading anything; near the end, and for anything unusual, the bitwise loop goes on.
        const std::uint32_t palette = view.paletteCount;
        const std::uint64_t fastEnd = totalBits - kMarginBits;
        WindowReader window(view.stream, 0);
        while (window.Position() < fastEnd) {
            // One window serves the whole step unless a long run length leaves too few of its bits.
            std::uint64_t bits = window.Peek();
            const unsigned ones = static_cast<unsigned>(std::countl_one(bits));
            if (ones > kMaxPrefix)
                break;
            unsigned used = ones + 1;
            std::uint64_t run = 1;
            if (ones > 0) {
                if (used + ones + kLookupBits > kWindowBits) {
                    window.Skip(used);
                    bits = window.Peek();
                    used = 0;
                }
                run = (std::uint64_t(1) << ones) + ((bits << used) >> (64 - ones));
                used += ones;
            }
            const LookupEntry entry = lookup[(bits << used) >> (64 - kLookupBits)];
            window.Skip(used + entry.bits);
            std::uint32_t number = entry.number;
            if (number >= palette) {
                // A long code: walk on bit by bit through a fresh window, and past it with the bitwise
                // loop's end checks.
                std::uint64_t more = window.Peek();
                unsigned taken = 0;
                for (; number >= palette && taken < kWindowBits; ++taken, more <<= 1)
                    number = Be16(view.nodes + 4 * (number - palette) + 2 * (more >> 63));
                window.Skip(taken);
            }
            if (number >= palette) {
                BitReader rest(view.stream, view.streamLength);
                rest.SkipTo(window.Position());
                while (number >= palette) {
                    if (rest.AtEnd())
                        return ExpandStatus::Ok;
                    number = Be16(view.nodes + 4 * (number - palette) + 2 * rest.Bit());
                }
                window = WindowReader(view.stream, rest.Position());
            }
            if (!WriteRun(out, written, run, number, why))
                return ExpandStatus::Damaged;
        }
        in.SkipTo(window.Position());
        if (in.AtEnd())
            return ExpandStatus::Ok;
    }
    return ExpandBitwiseFrom(view, in, out, written, why);
}

} // namespace glyf
