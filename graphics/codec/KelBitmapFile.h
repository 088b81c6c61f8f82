#pragma once
// The readers of the black-and-white bitmaps an author registers: a 1-bit Windows .bmp, or a .bms file,
// which holds the registered form itself. Both give the registered form in raw rows (format 0):
//
//   byte 0      format: 0 raw rows, 1 rows in PackBits packets
//   bytes 1-3   width and height, 12 bits each (width bits 11-4; width bits 3-0 and height bits 11-8;
//               height bits 7-0)
//   then        the rows, top row first, ceil(width / 8) bytes each, most significant bit leftmost,
//               a set bit black; the bits after a row's last pixel are 0.
//
// Functions over bytes: they open no file and show no message. A failure names the message its caller
// shows (MessageId), 0 where the caller fails without one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace KelBitmapFile {

constexpr int kFormatRaw = 0;
constexpr int kFormatPackBits = 1;
constexpr int kMaxSide = 4095;
constexpr std::size_t kHeaderSize = 4;

struct Header {
    int format = kFormatRaw;
    int width = 0;
    int height = 0;

    std::size_t RowBytes() const { return (static_cast<std::size_t>(width) + 7) / 8; }
    std::size_t RawLength() const { return kHeaderSize + static_cast<std::size_t>(height) * RowBytes(); }
    void WriteTo(std::uint8_t* out) const;
};

// The header of a registered form; none when fewer than 4 bytes are given.
std::optional<Header> ReadHeader(std::span<const std::uint8_t> bytes);

enum class Error {
    kNone,
    kTruncated,        // a .bmp shorter than its headers: no message
    kTruncatedRows,    // a .bmp whose rows stop early: no message
    kNotWindowsBitmap, // 25026
    kNotBlackAndWhite, // 25025: not one plane of 1 bit, or a width or height outside 1..4095
    kCompressed,       // 25006
    kShortFile,        // 25014: a .bms shorter than its header says
    kWrongType,        // 27003: a .bms of an unknown format or without pixels
};

int MessageId(Error error);

struct Result {
    std::vector<std::uint8_t> data; // the registered form, format 0
    Error error = Error::kNone;

    bool Ok() const { return error == Error::kNone; }
};

// A 1-bit .bmp: set bits are always the darker of the two palette colours; rows may be stored bottom
// row first (positive height) or top row first (negative height).
Result ReadBmpFile(std::span<const std::uint8_t> file);

// A .bms file: kept as read when raw, decoded into raw rows when coded with PackBits.
Result ReadBmsFile(std::span<const std::uint8_t> file);

} // namespace KelBitmapFile
