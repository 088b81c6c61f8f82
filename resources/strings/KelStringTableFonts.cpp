// Texts of the terminal fonts: the face the Shift-JIS fonts ask for.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {40360, "MS Mincho", "ＭＳ ゴシック"},
};

} // namespace

extern const KelStringChunk kKelStringsFonts = KelMakeStringChunk(kRows);
