// Markers that stand for characters a list or cell cannot show as text: pictograms, user-font
// characters, undefined characters and the control characters tab and line feed.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {3120, "[G]", "[G]"},   {3121, "[U]", "[U]"},   {3122, "_", "〓"},
    {3123, "[HT]", "[HT]"}, {3124, "[LF]", "[LF]"},
};

} // namespace

extern const KelStringChunk kKelStringsText = KelMakeStringChunk(kRows);
