/*
 * Keeps range scans moving forward and creates the adapter.
 */
#include "core/font/KelGlyphTableAdapter.h"

#include <algorithm>

int KelGlyphTableAdapter::FindNextRange(std::uint16_t word, std::uint16_t code) const
{
    const KelGlyphRange* range = m_table.FindNextRange(word, code);
    // Answering at least code + 1 makes repeated calls advance.
    return range ? std::max<int>(range->first, code + 1) : -1;
}

std::unique_ptr<KelFontGlyphTable> KelMakeCoreGlyphTable()
{
    return std::make_unique<KelGlyphTableAdapter>();
}
