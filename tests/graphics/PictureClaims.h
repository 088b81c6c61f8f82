#pragma once
// Pictures that claim another size than they hold, and a limit of the picture budget for one test: what
// the graphics and document tests of oversized pictures share.

#include "TestImages.h"
#include "graphics/KelPictureBudget.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class ScopedPictureLimit {
public:
    explicit ScopedPictureLimit(std::size_t bytes) : m_previous(KelPictureBudget::Get().GetLimit())
    {
        KelPictureBudget::Get().SetLimit(bytes);
    }
    ~ScopedPictureLimit() { KelPictureBudget::Get().SetLimit(m_previous); }
    ScopedPictureLimit(const ScopedPictureLimit&) = delete;
    ScopedPictureLimit& operator=(const ScopedPictureLimit&) = delete;

private:
    std::size_t m_previous;
};

inline void PutBe(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * (count - 1 - i)));
    }
}

// A small PNG whose header claims width x height.
inline std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height)
{
    TestPng small;
    small.width = 1;
    small.height = 1;
    small.colorType = PNG_COLOR_TYPE_GRAY;
    small.rows = {0};
    std::vector<std::uint8_t> png = EncodePng(small);
    PutBe(png, 16, width, 4);
    PutBe(png, 20, height, 4);
    FixPngChunkCrc(png, 8);
    return png;
}

// A small grey JPEG whose frame header claims width x height; its scan ends early.
inline std::vector<std::uint8_t> JpegClaiming(std::uint32_t width, std::uint32_t height)
{
    TestJpeg jpeg;
    jpeg.width = 16;
    jpeg.height = 16;
    jpeg.components = 1;
    jpeg.pixels.assign(16 * 16, 0x80);
    std::vector<std::uint8_t> file = EncodeJpeg(jpeg);
    for (std::size_t at = 2; at + 9 <= file.size(); ++at) {
        if (file[at] == 0xFF && file[at + 1] == 0xC0) {
            PutBe(file, at + 5, height, 2);
            PutBe(file, at + 7, width, 2);
            return file;
        }
    }
    ADD_FAILURE() << "no frame header";
    return file;
}
