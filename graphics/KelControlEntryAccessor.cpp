/*
 * Looks up an entry's control kind in one table to find its name and its cell in the icon strip. A
 * kind the table does not hold gets an empty name and the cell at x 0.
 */
#include "graphics/KelControlEntryAccessor.h"

#include "graphics/KelControlEventObject.h"
#include "resources/strings/KelStrings.h"

namespace {

struct KindRow {
    std::uint32_t kind;
    std::uint32_t nameId;
    int iconX;
};

// Only the backdrop colour has a cell of its own, from x 32 up to 48; the other kinds share the
// one at 0.
constexpr KindRow kKinds[] = {
    {kKelControlKindNop, 2113, 0},         {kKelControlKindBackdropColor, 2114, 32},
    {kKelControlKindResetOrigin, 2115, 0}, {kKelControlKindOffsetOrigin, 2116, 0},
    {kKelControlKindUser, 2117, 0},
};

constexpr int kIconWidth = 16;
constexpr int kIconHeight = 15;

// Compares whole values, not bits, so a combined kind such as 3 finds no row.
const KindRow* FindKind(std::uint32_t kind)
{
    for (const KindRow& row : kKinds) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

void KelControlEntryAccessor::GetKindName(std::string& out) const
{
    const KindRow* row = FindKind(m_entry.GetControlKind());
    out = row ? KelLoadString(row->nameId) : "";
}

KelRect KelControlEntryAccessor::GetIconRect() const
{
    const KindRow* row = FindKind(m_entry.GetControlKind());
    const int x = row ? row->iconX : 0;
    return {x, 0, x + kIconWidth, kIconHeight};
}

void KelControlEntryAccessor::DrawIcon(KelPixelCanvas& canvas, int x, int y, const KelPixelCanvas& iconStrip) const
{
    canvas.Blit(x, y, iconStrip, GetIconRect());
}
