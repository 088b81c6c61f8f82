// Texts of the emulator windows: the refusal of a second window.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {25030, "No more emulator windows can be opened. ", "これ以上エミュレータウィンドウを開けません。"},
};

} // namespace

extern const KelStringChunk kKelStringsEmulator = KelMakeStringChunk(kRows);
