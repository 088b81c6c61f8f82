/*
 * Rearranges six-value font groups into seven-value entries. A sized group that does not count is
 * replaced by the default one, so all four table entries get filled.
 */
#include "terminal/config/KelDisplayConfigFonts.h"

#include "terminal/config/KelDisplayConfig.h"

namespace {

KelDisplayFontEntry EntryOf(KelDisplayConfig::ConstFontGroup g)
{
    // Width and height sit at 2 and 3 in the group but come last in the entry.
    return {0, g[0], g[1], g[4], g[5], g[2], g[3]};
}

} // namespace

void KelDisplayConfigFonts::GetFontTable(KelDisplayFontTable& table) const
{
    const KelDisplayConfig& c = m_config;
    const auto def = c.GetDefaultFontGroup();
    const bool qvga = c.IsQvgaContents();
    table.entries[0] = EntryOf(def);
    table.entries[1] = EntryOf(qvga && c.IsLargeFontEnabled() ? c.GetLargeFontGroup() : def);
    table.entries[2] = EntryOf(qvga && c.IsMediumFontEnabled() ? c.GetMediumFontGroup() : def);
    table.entries[3] = EntryOf(qvga && c.IsSmallFontEnabled() ? c.GetSmallFontGroup() : def);
}

void KelDisplayConfigFonts::GetDefaultFont(KelDisplayFontEntry& entry) const
{
    entry = EntryOf(m_config.GetDefaultFontGroup());
}
