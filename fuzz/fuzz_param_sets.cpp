// fuzz-libs: vosk_graphics_params
// Parameter set files and the parameter clipboard blob on any bytes: the file read into the 65 rows,
// the blob pasted into a row of kind 0 and one of another kind. Whatever was read keeps the rows' kind
// bytes, and the rows written out read back to the same sets.
#include "views/graphics/params/KelParamSetFile.h"

#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    KelParamSets rows;
    KelResetParamSets(rows, nullptr);
    KelReadParamSetFile(bytes, rows, nullptr);
    KelReadParamClip(bytes, rows[0], nullptr);
    KelReadParamClip(bytes, rows[7], nullptr);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].number != KelParamRowKind(row))
            std::abort();
    }
    KelParamSets again;
    KelResetParamSets(again, nullptr);
    const KelParamFileLoad load = KelReadParamSetFile(KelWriteParamSetFile(rows), again, nullptr);
    if (load.status != KelParamFileLoad::Status::kRead || load.rowsRead != rows.size())
        std::abort();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // The reader sets every colour through its 5-bit form, which the written colours already are.
        if (!(again[row] == rows[row]))
            std::abort();
    }
    return 0;
}
