/*
 * Turns the bytes of a bitmap file into one packed black-and-white form: a 4-byte header followed
 * by unpadded rows. The .bmp path checks the headers, finds the palette and pixels, then copies
 * row by row, flipping and inverting as needed; the .bms path checks the header and copies or
 * unpacks the rest. Each failure leaves through Fail with empty data and an error that MessageId
 * maps to a message number.
 */
#include "graphics/codec/KelBitmapFile.h"

#include "graphics/codec/KelPackBits.h"

#include <algorithm>
#include <cstdlib>

namespace KelBitmapFile {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
// The longest information header (version 5); longer ones are not bitmap headers we know.
constexpr std::size_t kLongestInfoHeader = 124;
constexpr std::size_t kPaletteSize = 8;

std::uint32_t U16(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0] | (p[1] << 8));
}

std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Widened to 64 bits so that the absolute value of the lowest 32-bit height does not overflow.
std::int64_t S32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(U32(p));
}

Result Fail(Error error)
{
    Result r;
    r.error = error;
    return r;
}

std::vector<std::uint8_t> MakeRaw(int width, int height)
{
    const Header header{kFormatRaw, width, height};
    std::vector<std::uint8_t> data(header.RawLength(), 0);
    header.WriteTo(data.data());
    return data;
}

} // namespace

// Example: 300 x 200 is 0x12C x 0x0C8 and gives bytes 12 C0 C8 after the format. Higher bits are
// masked off, so sides must not exceed kMaxSide.
void Header::WriteTo(std::uint8_t* out) const
{
    out[0] = static_cast<std::uint8_t>(format);
    out[1] = static_cast<std::uint8_t>((width >> 4) & 0xFF);
    out[2] = static_cast<std::uint8_t>(((width & 0x0F) << 4) | ((height >> 8) & 0x0F));
    out[3] = static_cast<std::uint8_t>(height & 0xFF);
}

std::optional<Header> ReadHeader(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kHeaderSize)
        return std::nullopt;
    Header h;
    h.format = bytes[0];
    h.width = bytes[1] * 16 + (bytes[2] >> 4);
    h.height = (bytes[2] & 0x0F) * 256 + bytes[3];
    return h;
}

int MessageId(Error error)
{
    switch (error) {
    case Error::kNotWindowsBitmap:
        return 25026;
    case Error::kNotBlackAndWhite:
        return 25025;
    case Error::kCompressed:
        return 25006;
    case Error::kShortFile:
        return 25014;
    case Error::kWrongType:
        return 27003;
    default:
        return 0;
    }
}

Result ReadBmpFile(std::span<const std::uint8_t> file)
{
    if (file.size() < kFileHeaderSize)
        return Fail(Error::kTruncated);
    const std::uint8_t* f = file.data();
    // Tested before the full header length, so a short file of another kind gets a message rather
    // than the silent kTruncated.
    if (f[0] != 'B' || f[1] != 'M')
        return Fail(Error::kNotWindowsBitmap);
    if (file.size() < kFileHeaderSize + kInfoHeaderSize)
        return Fail(Error::kTruncated);
    const std::uint8_t* info = f + kFileHeaderSize;
    if (U16(info + 12) != 1 || U16(info + 14) != 1)
        return Fail(Error::kNotBlackAndWhite);
    if (U32(info + 16) != 0)
        return Fail(Error::kCompressed);
    // The header fields of the registered form hold 12 bits; a negative height stores rows top first.
    const std::int64_t width = S32(info + 4);
    const std::int64_t signedHeight = S32(info + 8);
    const std::int64_t height = std::abs(signedHeight);
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide)
        return Fail(Error::kNotBlackAndWhite);

    // Later header versions put the palette further on, and the pixels where the file header says.
    const std::size_t infoSize = U32(info);
    // An information header of 108 bytes puts the palette at 14 + 108 = 122; a size outside 41 to
    // 124 is taken as 40, giving 54.
    const std::size_t paletteAt =
        kFileHeaderSize +
        (infoSize > kInfoHeaderSize && infoSize <= kLongestInfoHeader ? infoSize : kInfoHeaderSize);
    if (file.size() < paletteAt + kPaletteSize)
        return Fail(Error::kTruncated);
    const std::uint8_t* palette = f + paletteAt;
    // With black (0) first and white second, first <= second holds, so the bits are inverted and
    // black pixels become set bits. Equal entries invert too.
    const std::uint32_t first = palette[0] * 65536u + palette[1] * 256u + palette[2];
    const std::uint32_t second = palette[4] * 65536u + palette[5] * 256u + palette[6];
    // The darker colour becomes the set bit: file bit 0 when the first entry is not the larger.
    const bool invert = first <= second;

    // An offset that points into the headers or past the end is replaced by the byte after the
    // palette. Either way rowsAt is at most the file size, so the subtraction below cannot wrap.
    const std::size_t pixelsOffset = U32(f + 10);
    const std::size_t rowsAt = pixelsOffset >= paletteAt + kPaletteSize && pixelsOffset <= file.size()
                                   ? pixelsOffset
                                   : paletteAt + kPaletteSize;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    const Header header{kFormatRaw, w, h};
    const std::size_t rowBytes = header.RowBytes();
    // File rows are padded to 4 bytes, the registered rows are not: width 33 takes 5 bytes here
    // and 8 in the file.
    const std::size_t stride = (rowBytes + 3) / 4 * 4;
    // Dividing avoids overflow of a product; the last row must have its padding as well.
    if ((file.size() - rowsAt) / stride < static_cast<std::size_t>(h))
        return Fail(Error::kTruncatedRows);
    std::vector<std::uint8_t> data = MakeRaw(w, h);
    // Width 10 leaves 2 pixels in the last byte, a shift of 6 and mask 0xC0. The outer % 8 keeps
    // the mask at 0xFF when the width is a multiple of 8.
    const std::uint8_t lastMask = static_cast<std::uint8_t>(0xFF << ((8 - w % 8) % 8));
    for (int k = 0; k < h; ++k) {
        const std::uint8_t* in = f + rowsAt + static_cast<std::size_t>(k) * stride;
        const int target = signedHeight > 0 ? h - 1 - k : k;
        std::uint8_t* out = data.data() + kHeaderSize + static_cast<std::size_t>(target) * rowBytes;
        for (std::size_t i = 0; i < rowBytes; ++i)
            out[i] = static_cast<std::uint8_t>(invert ? ~in[i] : in[i]);
        // Inverting turns zero padding bits into ones, so they are cleared after the copy.
        out[rowBytes - 1] &= lastMask;
    }
    Result r;
    r.data = std::move(data);
    return r;
}

Result ReadBmsFile(std::span<const std::uint8_t> file)
{
    const std::optional<Header> header = ReadHeader(file);
    if (!header)
        return Fail(Error::kShortFile);
    // The registered form is always kept raw, and a bitmap without pixels cannot be shown or tiled.
    if ((header->format != kFormatRaw && header->format != kFormatPackBits) || header->width == 0 ||
        header->height == 0)
        return Fail(Error::kWrongType);
    const std::size_t rawLength = header->RawLength();
    Result r;
    if (header->format == kFormatRaw) {
        if (file.size() < rawLength)
            return Fail(Error::kShortFile);
        // Bytes after the last row are kept too, so the data may be longer than RawLength.
        r.data.assign(file.begin(), file.end());
        return r;
    }
    // ReadHeader succeeded, so the file has at least kHeaderSize bytes and the subtractions below
    // cannot wrap.
    const std::size_t rows = rawLength - kHeaderSize;
    // No packet gives more than 129 bytes for 2 of its own: a stream that cannot fill the rows is refused
    // before the rows are allocated.
    if ((file.size() - kHeaderSize) / 2 * 129 < rows)
        return Fail(Error::kShortFile);
    // MakeRaw writes a new header with the raw format, since the file's own header says PackBits.
    r.data = MakeRaw(header->width, header->height);
    const std::size_t decoded = KelPackBits::Decode(file.data() + kHeaderSize, file.size() - kHeaderSize,
                                                    r.data.data() + kHeaderSize, rows);
    if (decoded < rows)
        return Fail(Error::kShortFile);
    return r;
}

} // namespace KelBitmapFile
