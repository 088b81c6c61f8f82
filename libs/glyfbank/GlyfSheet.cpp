#include "libs/glyfbank/GlyfSheet.h"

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

ExpandStatus ExpandSheet(const SheetView& view, ExpandedSheet& out, std::string& why)
{
    out = ExpandedSheet{};
    out.wide = view.WideIndices();
    out.data.reset(new (std::nothrow) std::uint8_t[view.expandedSize ? view.expandedSize : 1]());
    if (!out.data) {
        why = "no memory for " + std::to_string(view.expandedSize) + " bytes";
        return ExpandStatus::NoMemory;
    }
    out.size = view.expandedSize;
    const std::uint32_t palette = view.paletteCount;
    const std::size_t slots = out.wide ? out.size / 2 : out.size;
    std::size_t written = 0;
    BitReader in(view.stream, view.streamLength);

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
            if (ones > 40) {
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
        if (run > slots - written) {
            why = "a run passes the expanded size of " + std::to_string(out.size) + " bytes";
            return ExpandStatus::Damaged;
        }
        if (out.wide) {
            const auto v = static_cast<std::uint16_t>(number);
            std::uint8_t* p = out.data.get() + 2 * written;
            for (std::uint64_t i = 0; i < run; ++i, p += 2)
                std::memcpy(p, &v, 2);
        } else {
            std::memset(out.data.get() + written, static_cast<int>(number), run);
        }
        written += run;
        if (in.AtEnd())
            return ExpandStatus::Ok;
    }
}

} // namespace glyf
