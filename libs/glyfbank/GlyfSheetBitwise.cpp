/*
 * Decodes the stream bit by bit into runs of palette indices. BitwiseFrom repeats BitwiseRound,
 * which reads a run length, walks the tree to a leaf and passes both to WriteRun. The reader's
 * position and the count of written indices belong to the caller and advance across rounds, so
 * decoding can start in the middle of a stream.
 */
#include "libs/glyfbank/GlyfSheetBitwise.h"

#include <algorithm>
#include <cstring>

namespace glyf::detail {

namespace {

// Keeps the shift by the prefix length well inside 64 bits.
constexpr unsigned kMaxPrefix = 40;

[[gnu::noinline, gnu::cold]] bool RunTooLong(const IndexSink& out, std::string& why)
{
    why = "a run passes the expanded size of " + std::to_string(out.expandedSize) + " bytes";
    return false;
}

} // namespace

bool WriteRun(const IndexSink& out, std::size_t& written, std::uint64_t run, std::uint32_t number,
              std::string& why)
{
    // Since written never exceeds slots, the subtraction cannot wrap, whereas written + run might.
    if (run > out.slots - written)
        return RunTooLong(out, why);
    if (out.wide) {
        // The first value, then copies of what is written so far, doubling.
        const auto v = static_cast<std::uint16_t>(number);
        std::uint8_t* p = out.data + 2 * written;
        std::memcpy(p, &v, 2);
        const std::size_t bytes = 2 * run;
        // A run of 5 is 10 bytes, and done goes 2, 4, 8, 10. Source and target never overlap,
        // because n is at most done.
        for (std::size_t done = 2; done < bytes;) {
            const std::size_t n = std::min(done, bytes - done);
            std::memcpy(p + done, p, n);
            done += n;
        }
    } else {
        std::memset(out.data + written, static_cast<int>(number), run);
    }
    written += run;
    return true;
}

Round BitwiseRound(const SheetView& view, BitReader& in, const IndexSink& out, std::size_t& written,
                   std::string& why)
{
    const std::uint32_t palette = view.paletteCount;
    unsigned ones = 0;
    while (true) {
        if (in.AtEnd())
            return Round::Stop;
        if (in.Bit() == 0)
            break;
        ++ones;
    }
    if (in.AtEnd())
        return Round::Stop;
    std::uint64_t run = 1;
    if (ones > 0) {
        if (ones > kMaxPrefix) {
            why = "run length prefix of " + std::to_string(ones) + " bits";
            return Round::Damaged;
        }
        if (in.Left() < ones)
            return Round::Stop;
        std::uint64_t rest = 0;
        for (unsigned i = 0; i < ones; ++i)
            rest = rest << 1 | in.Bit();
        // The bits 1110 101 give ones = 3 and rest = 5, so the run is 8 + 5 = 13.
        run = (std::uint64_t(1) << ones) + rest;
    }
    // The first number past the palette is node 0, so the walk starts at the root.
    std::uint32_t number = palette;
    while (number >= palette) {
        if (in.AtEnd())
            return Round::Stop;
        // ParseSheet proved every child names a leaf or a node; the root is node 0, which exists only
        // when the tree has nodes.
        const std::uint32_t node = number - palette;
        if (node >= view.nodeCount) {
            why = "the tree has no root";
            return Round::Damaged;
        }
        number = Child(view, node, in.Bit());
    }
    if (!WriteRun(out, written, run, number, why))
        return Round::Damaged;
    return in.AtEnd() ? Round::Stop : Round::Continue;
}

ExpandStatus BitwiseFrom(const SheetView& view, BitReader& in, const IndexSink& out, std::size_t& written,
                         std::string& why)
{
    while (true) {
        switch (BitwiseRound(view, in, out, written, why)) {
        case Round::Continue:
            break;
        case Round::Stop:
            return ExpandStatus::Ok;
        case Round::Damaged:
            return ExpandStatus::Damaged;
        }
    }
}

} // namespace glyf::detail
