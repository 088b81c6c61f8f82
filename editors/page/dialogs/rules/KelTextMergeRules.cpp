/*
 * Picks the text events a block offers for merging with a source event, and gives the font and row
 * height for drawing them. The candidates are the block's own event pointers, not copies.
 */
#include "editors/page/dialogs/rules/KelTextMergeRules.h"

#include "graphics/KelBlock.h"
#include "graphics/KelEvent.h"
#include "graphics/KelTextEvent.h"
#include "platform/KelCodePage.h"

std::vector<KelTextEvent*> KelTextMergeCandidates(const KelBlock* block, const KelEvent* source)
{
    std::vector<KelTextEvent*> candidates;
    if (!block || !source) {
        return candidates;
    }
    for (int i = 0; i < block->GetEventCount(); ++i) {
        KelEvent* event = block->GetEventAt(i);
        auto* text = dynamic_cast<KelTextEvent*>(event);
        // The cast alone would also let through a text class of another kind, so the kind is
        // compared too.
        if (text && event != source && event->GetKind() == kKelEventKindText) {
            candidates.push_back(text);
        }
    }
    return candidates;
}

KelFontDescription KelTextMergeFontDescription()
{
    // Latin glyphs of the Western code page sit two pixels higher in their cells, as in the text fields.
    const int glyphY = KelGetSystemCodePage() == 1252 ? -2 : 0;
    // The glyph offset of -2 applies on code page 1252 only; elsewhere it is 0.
    return {0, 12, 12, 0, glyphY, 12, 12};
}

int KelTextMergeRowHeight(const KelFont* font)
{
    return font ? font->GetDescription().charHeight + 1 : 12;
}
