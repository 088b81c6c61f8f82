/*
 * Exposes the linked-in sheet data as one span and cuts such a blob into its sheets, which stay
 * views into the blob.
 */
#include "libs/glyfbank/GlyfSheetData.h"

extern "C" const std::uint8_t glyfbank_sheet_blob[];
extern "C" const std::uint8_t glyfbank_sheet_blob_end[];

namespace glyf {

std::span<const std::uint8_t> BuiltInSheetBlob()
{
    return {glyfbank_sheet_blob, glyfbank_sheet_blob_end};
}

std::array<std::span<const std::uint8_t>, kSheetCount> SplitSheetBlob(std::span<const std::uint8_t> blob)
{
    // Returned on failure, so that a caller never gets a partly filled set.
    std::array<std::span<const std::uint8_t>, kSheetCount> sheets{};
    if (blob.size() < 4 * kSheetCount)
        return sheets;
    std::size_t pos = 4 * kSheetCount;
    std::array<std::span<const std::uint8_t>, kSheetCount> found{};
    for (int n = 0; n < kSheetCount; ++n) {
        const std::uint8_t* p = blob.data() + 4 * n;
        const std::size_t size =
            std::size_t(p[0]) << 24 | std::size_t(p[1]) << 16 | std::size_t(p[2]) << 8 | p[3];
        // pos never passes the blob's size, so the subtraction cannot wrap, however large the
        // stored size is.
        if (size > blob.size() - pos)
            return sheets;
        found[static_cast<std::size_t>(n)] = blob.subspan(pos, size);
        pos += size;
    }
    return found;
}

} // namespace glyf
