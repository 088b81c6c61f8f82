#pragma once
// Registered images as the graphics tests make them: solid PNG pictures, "IMGD" records around a file,
// and images read from such a record, as a document holds them.

#include "GfxTestObjects.h"

#include "TestImages.h"
#include "core/KelArchive.h"
#include "graphics/KelImageData.h"

#include <png.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline std::vector<std::uint8_t> SolidPng(int width, int height, std::uint8_t r, std::uint8_t g,
                                          std::uint8_t b)
{
    TestPng png;
    png.width = width;
    png.height = height;
    png.colorType = PNG_COLOR_TYPE_RGB;
    for (int i = 0; i < width * height; ++i) {
        png.rows.insert(png.rows.end(), {r, g, b});
    }
    return EncodePng(png);
}

inline Bytes ImageRecord(std::uint32_t type, const std::vector<std::uint8_t>& file, const std::string& name)
{
    Bytes b;
    b.Tag("IMGD").U32(4).Item32(0, type).Item32(1, 3).U32(2).U32(static_cast<std::uint32_t>(file.size()));
    b.Append(file);
    b.U32(3).U32(4 + static_cast<std::uint32_t>(name.size())).U32(static_cast<std::uint32_t>(name.size()));
    b.data.insert(b.data.end(), name.begin(), name.end());
    return b;
}

// A registered image as a document holds it: read from its record.
inline std::unique_ptr<KelImageData> DecodedPng(int number, int width, int height)
{
    auto image = std::make_unique<KelImageData>();
    Bytes record = ImageRecord(1, SolidPng(width, height, 0x12, 0x34, 0x56), "pic");
    record.data[28] = static_cast<std::uint8_t>(number);
    KelArchive archive(record.data);
    EXPECT_TRUE(image->Read(archive));
    return image;
}
