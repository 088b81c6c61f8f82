/*
 * Builds the two pictogram tables by walking the library's numbers in ascending order, converting
 * each to Shift-JIS and pairing it with the next cell from a CellWalk. Each table is made once, on
 * the first call.
 */
#include "core/KelPictogramTables.h"

#include "libs/glyfbank/GlyfCodes.h"

#include <vector>

namespace {

constexpr std::size_t kArvoCount = 350;

bool IsArvoCode(std::int32_t code)
{
    // The ranges leave out 0xF77F, as 0x7F is never a Shift-JIS trail byte.
    return (code >= 0xF340 && code <= 0xF493) || (code >= 0xF640 && code <= 0xF6FC) ||
           (code >= 0xF740 && code <= 0xF77E) || (code >= 0xF780 && code <= 0xF7A8) ||
           (code >= 0xF7AC && code <= 0xF7FC);
}

// The cells 0x21-0x7E of consecutive rows from `first`; after `last` it goes round to `wrap`.
class CellWalk {
public:
    CellWalk(std::uint16_t first, std::uint16_t last, std::uint16_t wrap)
        : m_next(first), m_last(last), m_wrap(wrap)
    {
    }
    std::uint16_t Next()
    {
        const std::uint16_t code = m_next;
        // Tested before the row end, because `last` may be a row end itself: 0x927E must go to
        // `wrap`, not on to 0x9321. Elsewhere 0x8B7E steps to 0x8C21.
        if (m_next == m_last)
            m_next = m_wrap;
        else if ((m_next & 0xFF) == 0x7E)
            m_next = static_cast<std::uint16_t>((m_next & 0xFF00) + 0x100 + 0x21);
        else
            ++m_next;
        return code;
    }

private:
    std::uint16_t m_next, m_last, m_wrap;
};

std::vector<KelPictogramEntry> MakeArvo()
{
    std::vector<KelPictogramEntry> table;
    CellWalk cells(0x8B3A, 0x8E67, 0x8B21);
    for (int icon = 1; icon <= 518 && table.size() < kArvoCount; ++icon) {
        if (glyf::SetKGlyphOfIcon(icon) < 0)
            continue;
        const std::int32_t sjis = glyf::SetKCodePointToSjis(glyf::SetKCodePointOfIcon(icon));
        if (sjis < 0 || !IsArvoCode(sjis))
            continue;
        // A cell is taken only here, so skipped icons leave no gap. The walk has 328 cells up to
        // 0x8E67; a full table puts its last 22 entries in 0x8B21-0x8B36, short of the first cell
        // 0x8B3A.
        table.push_back({icon, cells.Next(), static_cast<std::uint16_t>(sjis)});
    }
    return table;
}

std::vector<KelPictogramEntry> MakeZandrel()
{
    std::vector<KelPictogramEntry> table;
    CellWalk cells(0x9021, 0x927E, 0x9021);
    for (int number = 1; number <= glyf::kSetEGlyphs; ++number) {
        const std::int32_t sjis = glyf::SetECodePointToSjis(glyf::SetECodePointOfNumber(number));
        table.push_back({number, cells.Next(), static_cast<std::uint16_t>(sjis)});
    }
    return table;
}

} // namespace

std::span<const KelPictogramEntry> KelArvoPictograms()
{
    // Never changed after it is built, so the spans handed out stay valid.
    static const std::vector<KelPictogramEntry> table = MakeArvo();
    return table;
}

std::span<const KelPictogramEntry> KelZandrelPictograms()
{
    static const std::vector<KelPictogramEntry> table = MakeZandrel();
    return table;
}
