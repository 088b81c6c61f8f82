// Texts of the application shell: edition names, captions.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {28, "ZANDREL", "ZANDREL"},
    {33091, "Generic", "汎用"},
    {33092, "ARVO", "ARVO"},
    {33093, "Pellinor", "Pellinor"},
    {33094, "Korean", "韓国語"},
    {33095, "Chinese", "中国語"},
};

} // namespace

extern const KelStringChunk kKelStringsApp = KelMakeStringChunk(kRows);
