// fuzz-libs: vosk_graphics_codec
// The .bmp and .bms readers on the same bytes: whatever they accept is a registered form in raw rows
// whose header fits the 12-bit fields and whose rows are all there.
#include "graphics/codec/KelBitmapFile.h"

#include <cstdlib>

namespace {

void CheckForm(const KelBitmapFile::Result& r, bool exact)
{
    if (!r.Ok()) {
        if (!r.data.empty())
            std::abort();
        return;
    }
    const auto header = KelBitmapFile::ReadHeader(r.data);
    if (!header || header->format != KelBitmapFile::kFormatRaw || header->width < 1 || header->height < 1 ||
        header->width > KelBitmapFile::kMaxSide || header->height > KelBitmapFile::kMaxSide)
        std::abort();
    if (exact ? r.data.size() != header->RawLength() : r.data.size() < header->RawLength())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const KelBitmapFile::Result bmp = KelBitmapFile::ReadBmpFile(bytes);
    CheckForm(bmp, true);
    if (bmp.Ok()) {
        // The bits after each row's last pixel are clear.
        const auto header = KelBitmapFile::ReadHeader(bmp.data);
        const int spare = static_cast<int>(header->RowBytes() * 8) - header->width;
        for (std::size_t at = 4 + header->RowBytes() - 1; at < bmp.data.size(); at += header->RowBytes())
            if (bmp.data[at] & ((1u << spare) - 1))
                std::abort();
    }
    const KelBitmapFile::Result bms = KelBitmapFile::ReadBmsFile(bytes);
    CheckForm(bms, size > 0 && data[0] == KelBitmapFile::kFormatPackBits);
    return 0;
}
