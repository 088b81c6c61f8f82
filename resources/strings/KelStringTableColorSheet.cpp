// Captions of the colour sheet as its owners open it.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {20113, "Color Designation", "色の指定"},
    {40301, "Backdrop Color", "背景色"},
};

} // namespace

extern const KelStringChunk kKelStringsColorSheet = KelMakeStringChunk(kRows);
