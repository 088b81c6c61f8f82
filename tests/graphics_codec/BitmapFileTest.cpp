/*
 * Checks the bitmap reader against pictures built in memory. A Picture gives the expected
 * registered form, a 4-byte header and unpadded rows, and MakeBmp turns the same Picture into a
 * .bmp with a chosen palette, header and row order, so reading it must give the registered bytes
 * again. The .bms tests start from registered bytes, raw or coded with PackBits. The refusal
 * tables pair each bad input with its error and message number.
 */
#include "graphics/codec/KelBitmapFile.h"
#include "graphics/codec/KelPackBits.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using KelBitmapFile::Error;

// Writes the low byte first, as .bmp fields are stored; the buffer must already reach past at + 1.
void Put16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A picture as the registered form holds it: rows top first, a set bit black.
struct Picture {
    int width;
    int height;
    Bytes rows; // ceil(width / 8) bytes per row

    // Format 0 means raw rows. For kArrow the result is 4 header bytes and 3 rows of 2 bytes, 10
    // in all.
    Bytes Registered() const
    {
        Bytes out(4);
        KelBitmapFile::Header{0, width, height}.WriteTo(out.data());
        out.insert(out.end(), rows.begin(), rows.end());
        return out;
    }
};

struct BmpOptions {
    std::uint32_t paletteFirst = 0x000000; // blue, green, red as one number
    std::uint32_t paletteSecond = 0xFFFFFF;
    std::uint32_t planes = 1;
    std::uint32_t bits = 1;
    std::uint32_t compression = 0;
    std::uint32_t infoSize = 40;
    bool topFirst = false;
    // 0 means not forced, so a zero width needs the patch in BmpWidthZeroIsRefused. A forced size
    // changes the header field only; the pixel data keeps the picture's real size.
    std::int32_t forceWidth = 0;
    std::int32_t forceHeight = 0;
    std::size_t gap = 0; // bytes between the palette and the pixels, named by the pixel offset
};

// A .bmp file of the picture: bottom row first (or top first with a negative height), rows padded to 4
// bytes, file bits chosen by the palette so that black is the darker entry.
Bytes MakeBmp(const Picture& p, const BmpOptions& o = {})
{
    const std::size_t rowBytes = (static_cast<std::size_t>(p.width) + 7) / 8;
    // Width 10 gives 2 row bytes and a stride of 4; width 33 gives 5 and 8. With the 40-byte info
    // header the palette starts at 54 and the pixels at 62, offsets that a test below patches
    // directly.
    const std::size_t stride = (rowBytes + 3) / 4 * 4;
    const std::size_t paletteAt = 14 + o.infoSize;
    const std::size_t pixelsAt = paletteAt + 8 + o.gap;
    Bytes b(pixelsAt + stride * static_cast<std::size_t>(p.height), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    Put32(b, 10, static_cast<std::uint32_t>(pixelsAt));
    Put32(b, 14, o.infoSize);
    Put32(b, 18, static_cast<std::uint32_t>(o.forceWidth ? o.forceWidth : p.width));
    const std::int32_t height = o.forceHeight ? o.forceHeight : (o.topFirst ? -p.height : p.height);
    Put32(b, 22, static_cast<std::uint32_t>(height));
    Put16(b, 26, o.planes);
    Put16(b, 28, o.bits);
    Put32(b, 30, o.compression);
    for (int i = 0; i < 3; ++i) {
        b[paletteAt + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(o.paletteFirst >> (16 - 8 * i));
        b[paletteAt + 4 + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(o.paletteSecond >> (16 - 8 * i));
    }
    // The entry with the smaller number counts as black, and blue sits in the highest byte. So of
    // 0x800000 and 0x00FFFF the yellow one is black: the order is by number, not by brightness.
    const bool fileBitZeroIsBlack = o.paletteFirst <= o.paletteSecond;
    for (int y = 0; y < p.height; ++y) {
        const int fileRow = o.topFirst ? y : p.height - 1 - y;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // For width 10 the mask is 0xFF >> 2 = 0x3F, the six bits after the last pixel. At a
            // multiple of 8 the outer % 8 makes the shift 8 and the mask 0, so no real pixel is
            // touched.
            std::uint8_t bits = p.rows[static_cast<std::size_t>(y) * rowBytes + i];
            // Bits past the last pixel are dark in the file on purpose: the reader must clear them.
            if (i == rowBytes - 1)
                bits |= static_cast<std::uint8_t>(0xFF >> (8 - (8 - p.width % 8) % 8));
            b[pixelsAt + static_cast<std::size_t>(fileRow) * stride + i] =
                static_cast<std::uint8_t>(fileBitZeroIsBlack ? ~bits : bits);
        }
    }
    return b;
}

const Picture kArrow{10, 3, {0b11000000, 0b01000000, 0b00110000, 0b10000000, 0b11111111, 0b11000000}};

TEST(BitmapFile, BmpPaletteOrderDoesNotChangeTheBits)
{
    struct Case {
        const char* name;
        std::uint32_t first, second;
    };
    const Case cases[] = {
        {"black first", 0x000000, 0xFFFFFF},
        {"white first", 0xFFFFFF, 0x000000},
        {"dark blue and yellow", 0x800000, 0x00FFFF},
        {"yellow and dark blue", 0x00FFFF, 0x800000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpOptions o;
        o.paletteFirst = c.first;
        o.paletteSecond = c.second;
        const auto r = KelBitmapFile::ReadBmpFile(MakeBmp(kArrow, o));
        ASSERT_TRUE(r.Ok());
        EXPECT_EQ(r.data, kArrow.Registered());
    }
    // Two equal entries: file bit 0 gives the set bits.
    Bytes file = MakeBmp(Picture{8, 1, {0x00}}, {});
    // The second palette entry is at 58; zeroing its colour makes both entries black. The file
    // byte 0x0F must then come back as 0xF0, its zero bits set.
    file[54 + 4] = file[54 + 5] = file[54 + 6] = 0;
    file[62] = 0x0F;
    const auto r = KelBitmapFile::ReadBmpFile(file);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.data.back(), 0xF0);
}

TEST(BitmapFile, BmpRowsByWidthAndOrder)
{
    struct Case {
        const char* name;
        Picture picture;
        BmpOptions options;
        std::size_t rowBytes;
    };
    // The last column is the registered row length without file padding: width 33 takes 8 bytes in
    // the file and 5 here. The gap of 6 moves the pixels to 68, so they must be found by the pixel
    // offset.
    const Case cases[] = {
        {"width 1", {1, 2, {0x80, 0x00}}, {}, 1},
        {"width 8", {8, 2, {0xA5, 0x5A}}, {}, 1},
        {"width 9", {9, 2, {0xFF, 0x80, 0x01, 0x00}}, {}, 2},
        {"width 33 crosses a 4-byte row", {33, 1, {1, 2, 3, 4, 0x80}}, {}, 5},
        {"top row first", kArrow, {.topFirst = true}, 2},
        {"version 5 header", kArrow, {.infoSize = 124}, 2},
        {"pixels after a gap", kArrow, {.gap = 6}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = KelBitmapFile::ReadBmpFile(MakeBmp(c.picture, c.options));
        ASSERT_TRUE(r.Ok());
        EXPECT_EQ(r.data.size(), 4 + c.rowBytes * static_cast<std::size_t>(c.picture.height));
        EXPECT_EQ(r.data, c.picture.Registered());
    }
}

TEST(BitmapFile, BmpRefusals)
{
    // The good file has 62 bytes of headers and palette plus 3 rows of 4, 74 in all. The cuts
    // below stop one byte short of the file header's end (14) and of the info header's end (54),
    // and two short of the palette's (62). Dropping the last byte loses only row padding, yet that
    // is refused too.
    const Bytes good = MakeBmp(kArrow);
    struct Case {
        const char* name;
        Bytes file;
        Error error;
        int message;
    };
    auto with = [](BmpOptions o) { return MakeBmp(kArrow, o); };
    Bytes notBm = good;
    notBm[1] = 'A';
    // 4096 needs 13 bits, and the registered header has 12 for each side. INT32_MIN has no
    // positive counterpart in 32 bits, so a plain negation would overflow. Height 4000 fits the
    // header but the file holds 3 rows, hence the different error.
    const Case cases[] = {
        {"empty", {}, Error::kTruncated, 0},
        {"short file header", Bytes(good.begin(), good.begin() + 13), Error::kTruncated, 0},
        {"not BM", notBm, Error::kNotWindowsBitmap, 25026},
        {"short info header", Bytes(good.begin(), good.begin() + 53), Error::kTruncated, 0},
        {"short palette", Bytes(good.begin(), good.begin() + 60), Error::kTruncated, 0},
        {"rows cut", Bytes(good.begin(), good.end() - 1), Error::kTruncatedRows, 0},
        {"4 bits", with({.bits = 4}), Error::kNotBlackAndWhite, 25025},
        {"24 bits", with({.bits = 24}), Error::kNotBlackAndWhite, 25025},
        {"two planes", with({.planes = 2}), Error::kNotBlackAndWhite, 25025},
        {"run-length", with({.compression = 1}), Error::kCompressed, 25006},
        {"bit fields", with({.compression = 3}), Error::kCompressed, 25006},
        {"width 4096", with({.forceWidth = 4096}), Error::kNotBlackAndWhite, 25025},
        {"negative width", with({.forceWidth = -10}), Error::kNotBlackAndWhite, 25025},
        {"height 4096", with({.forceHeight = 4096}), Error::kNotBlackAndWhite, 25025},
        {"height -4096", with({.forceHeight = -4096}), Error::kNotBlackAndWhite, 25025},
        {"lowest height", with({.forceHeight = INT32_MIN}), Error::kNotBlackAndWhite, 25025},
        {"more rows than the file holds", with({.forceHeight = 4000}), Error::kTruncatedRows, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = KelBitmapFile::ReadBmpFile(c.file);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(KelBitmapFile::MessageId(r.error), c.message);
        EXPECT_TRUE(r.data.empty());
    }
}

TEST(BitmapFile, BmpWidthZeroIsRefused)
{
    Bytes file = MakeBmp(kArrow);
    Put32(file, 18, 0);
    EXPECT_EQ(KelBitmapFile::ReadBmpFile(file).error, Error::kNotBlackAndWhite);
}

TEST(BitmapFile, BmsKeptRawOrDecodedFromPackBits)
{
    const Bytes raw = kArrow.Registered();
    auto r = KelBitmapFile::ReadBmsFile(raw);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.data, raw);

    Bytes coded = raw;
    coded.resize(4);
    // Only the format byte changes; the size fields stay as they are.
    coded[0] = 1;
    const Bytes packets = KelPackBits::Encode(kArrow.rows);
    coded.insert(coded.end(), packets.begin(), packets.end());
    r = KelBitmapFile::ReadBmsFile(coded);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.data, raw) << "kept in raw form, format 0";

    // The largest picture the 12-bit fields hold.
    Picture big{4095, 4095, Bytes(4095 * 512, 0x55)};
    // A row of 4095 pixels takes 512 bytes with one bit to spare. 0x55 sets that bit and it must
    // come back set: .bms rows are kept as they are, while the .bmp reader clears spare bits.
    Bytes bigCoded(4);
    KelBitmapFile::Header{1, 4095, 4095}.WriteTo(bigCoded.data());
    const Bytes bigPackets = KelPackBits::Encode(big.rows);
    bigCoded.insert(bigCoded.end(), bigPackets.begin(), bigPackets.end());
    r = KelBitmapFile::ReadBmsFile(bigCoded);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.data, big.Registered());
}

TEST(BitmapFile, BmsRefusals)
{
    const Bytes raw = kArrow.Registered();
    Bytes format2 = raw;
    format2[0] = 2;
    // Width lies in byte 1 and the high half of byte 2, height in the low half of byte 2 and byte
    // 3, so each mask clears one side and leaves the other.
    Bytes noWidth = raw;
    noWidth[1] = 0;
    noWidth[2] &= 0x0F;
    Bytes noHeight = raw;
    noHeight[2] &= 0xF0;
    noHeight[3] = 0;
    // 10 x 3 needs 6 bytes of rows: a repeat of 6 is whole, a repeat of 5 is not.
    Bytes codedWhole(4);
    KelBitmapFile::Header{1, 10, 3}.WriteTo(codedWhole.data());
    codedWhole.insert(codedWhole.end(), {0xFB, 0x00});
    // PackBits reads 0xFB as -5, a repeat of 6, and 0xFC as -4, a repeat of 5.
    Bytes codedCut = codedWhole;
    codedCut[4] = 0xFC;
    struct Case {
        const char* name;
        Bytes file;
        Error error;
        int message;
    };
    const Case cases[] = {
        {"empty", {}, Error::kShortFile, 25014},
        {"header cut", {0, 0, 0xA0}, Error::kShortFile, 25014},
        {"raw rows cut", Bytes(raw.begin(), raw.end() - 1), Error::kShortFile, 25014},
        {"packets decode short", codedCut, Error::kShortFile, 25014},
        {"unknown format", format2, Error::kWrongType, 27003},
        {"width 0", noWidth, Error::kWrongType, 27003},
        {"height 0", noHeight, Error::kWrongType, 27003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = KelBitmapFile::ReadBmsFile(c.file);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(KelBitmapFile::MessageId(r.error), c.message);
    }
    // The uncut twin must pass, which ties the refusal above to the one missing byte.
    EXPECT_TRUE(KelBitmapFile::ReadBmsFile(codedWhole).Ok());
}

TEST(BitmapFile, HeaderFieldsHoldTwelveBits)
{
    // Both sides share byte 2, so a side at its limit beside a small one shows bits leaking
    // across, and the six different digits of 0x123 and 0xABC show swapped halves. 9 x 4095 has a
    // raw length of 4 + 4095 * 2 = 8194.
    for (const auto& [w, h] : {std::pair{1, 1}, {9, 4095}, {4095, 1}, {0x123, 0xABC}, {4095, 4095}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        std::uint8_t bytes[4];
        KelBitmapFile::Header{0, w, h}.WriteTo(bytes);
        const auto back = KelBitmapFile::ReadHeader(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, w);
        EXPECT_EQ(back->height, h);
        EXPECT_EQ(back->RawLength(),
                  4 + static_cast<std::size_t>(h) * ((static_cast<std::size_t>(w) + 7) / 8));
    }
    EXPECT_FALSE(KelBitmapFile::ReadHeader(std::span<const std::uint8_t>()));
}

} // namespace
