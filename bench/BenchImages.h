#pragma once
// A registered PNG image of 48 x 32 pixels, read from its "IMGD" record as a loaded document holds it;
// shared by the benchmarks over documents.

#include "core/KelArchive.h"
#include "core/KelTaggedRecord.h"
#include "graphics/KelImageData.h"

#include "tests/graphics_codec/TestImages.h"

#include <png.h>

#include <memory>
#include <vector>

inline std::unique_ptr<KelImageData> MakeBenchImage(int number)
{
    TestPng png;
    png.width = 48;
    png.height = 32;
    png.colorType = PNG_COLOR_TYPE_RGB;
    for (int i = 0; i < png.width * png.height; ++i) {
        png.rows.insert(png.rows.end(), {static_cast<std::uint8_t>(number * 5), static_cast<std::uint8_t>(i),
                                         static_cast<std::uint8_t>(i / 7)});
    }
    const std::vector<std::uint8_t> file = EncodePng(png);
    KelArchive record;
    KelWriteRecordHeader(record, "IMGD", 4);
    KelWriteItemU32(record, 0, static_cast<std::uint32_t>(KelImageData::kTypePng));
    KelWriteItemU32(record, 1, static_cast<std::uint32_t>(number));
    KelWriteItemBytes(record, 2, file);
    KelWriteItemHeader(record, 3, 4 + 4);
    record.WriteU32(4);
    record.Write("pict", 4);
    KelArchive in(record.GetBytes());
    auto image = std::make_unique<KelImageData>();
    image->Read(in);
    return image;
}
