#pragma once
// The "Text Merge" dialog (178): the other text events of a block in a list drawn with the terminal
// font, of which the author picks the one to merge into a text event. It changes nothing itself.

class KelBlock;
class KelEvent;
class KelFontManager;
class wxWindow;

namespace KelTextMergeIds {
constexpr int kDialog = 178;
constexpr int kList = 379;
} // namespace KelTextMergeIds

// Modal on the parent; the event picked, or null on Cancel or without a selection. Without a font
// manager, a block or a source the list stays empty.
KelEvent* KelShowTextMerge(wxWindow* parent, KelBlock* block, KelEvent* source, KelFontManager* fonts);
