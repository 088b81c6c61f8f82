/*
 * Reads a compressed sheet's header and tables into a SheetView and allocates the index array that
 * a view expands into. ParseSheet does the bounds checks once and the expansions rely on them, so
 * they must be given only a view it accepted. The view points into the parsed bytes without
 * copying them, so those bytes must outlive it. Both expansions allocate through one helper, then
 * hand over to BitwiseFrom or ExpandSheetInto.
 */
#include "libs/glyfbank/GlyfSheet.h"

#include "libs/glyfbank/GlyfSheetBitwise.h"

#include <new>

namespace glyf {

namespace {

std::uint32_t Be32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

using detail::Be16;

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
    // Dividing what is left, instead of multiplying the count, keeps the comparison free of
    // overflow.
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
    // Numbers below paletteCount are leaves and the rest are nodes: with 300 entries and 299
    // nodes, 300 is the root and 598 the last number allowed.
    const std::uint32_t numbers = view.paletteCount + view.nodeCount;
    for (std::uint32_t k = 0; k < 2 * view.nodeCount; ++k) {
        if (Be16(view.nodes + 2 * k) >= numbers) {
            why = "tree node " + std::to_string(k / 2) + " names child " +
                  std::to_string(Be16(view.nodes + 2 * k)) + " outside the tree";
            return false;
        }
    }
    // The two reads must come before the last test, which uses the length just read. Bytes after
    // the stream are accepted and ignored.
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

// The array of the expanded size and the slack after it, zeroed when asked.
ExpandStatus Allocate(const SheetView& view, ExpandedSheet& out, bool zeroed, std::string& why)
{
    out = ExpandedSheet{};
    out.wide = view.WideIndices();
    const std::size_t bytes = std::size_t(view.expandedSize) + kExpandSlack;
    // The nothrow form returns null on failure, which becomes NoMemory below instead of an
    // exception.
    out.data.reset(zeroed ? new (std::nothrow) std::uint8_t[bytes]()
                          : new (std::nothrow) std::uint8_t[bytes]);
    if (!out.data) {
        why = "no memory for " + std::to_string(view.expandedSize) + " bytes";
        return ExpandStatus::NoMemory;
    }
    out.size = view.expandedSize;
    return ExpandStatus::Ok;
}

} // namespace

ExpandStatus ExpandSheetBitwise(const SheetView& view, ExpandedSheet& out, std::string& why)
{
    // The bitwise path writes nothing but runs, so the zeros for unwritten indices have to come
    // from here.
    const ExpandStatus allocated = Allocate(view, out, true, why);
    if (allocated != ExpandStatus::Ok)
        return allocated;
    std::size_t written = 0;
    detail::BitReader in(view.stream, view.streamLength);
    const detail::IndexSink sink{out.data.get(), out.wide ? out.size / 2 : out.size, out.wide,
                                 view.expandedSize};
    return detail::BitwiseFrom(view, in, sink, written, why);
}

ExpandStatus ExpandSheet(const SheetView& view, ExpandedSheet& out, std::string& why)
{
    // Zeroing would be wasted work: ExpandSheetInto itself clears the indices that no run reaches.
    const ExpandStatus allocated = Allocate(view, out, false, why);
    if (allocated != ExpandStatus::Ok)
        return allocated;
    return ExpandSheetInto(view, out.data.get(), why);
}

} // namespace glyf
