#pragma once
// What the Text Merge dialog offers and how its list looks: the other text events of the block, in
// block order, each drawn on a row one pixel taller than the terminal font's characters.

#include "core/font/KelFont.h"

#include <vector>

class KelBlock;
class KelEvent;
class KelTextEvent;

// The text events (kind 2) of the block other than the source; none without a block or a source.
std::vector<KelTextEvent*> KelTextMergeCandidates(const KelBlock* block, const KelEvent* source);

// The 12 x 12 font of the program's text fields that the rows are drawn with.
KelFontDescription KelTextMergeFontDescription();

// The font's character height and one pixel; 12 without a font.
int KelTextMergeRowHeight(const KelFont* font);
