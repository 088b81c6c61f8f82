/*
 * Turns each 15-bit pixel into three bytes and hands libpng one row at a time, with failures along
 * the way coming back as false.
 */
#include "tools/quormms-play/QuorFramePng.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

bool QuorWriteFramePng(const std::string& path, const std::vector<std::uint16_t>& pixels, int width, int height)
{
    // More pixels than the picture needs are accepted and the surplus is ignored; fewer would read
    // past the end.
    if (width <= 0 || height <= 0 || pixels.size() < std::size_t(width) * std::size_t(height)) {
        return false;
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr;
    std::vector<png_byte> row(std::size_t(width) * 3);
    // libpng reports errors by jumping back here, which leads to the else branch. The row buffer
    // is made before, so that a jump skips no destructor.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint16_t v = pixels[std::size_t(y) * width + x];
                // Scales 0..31 to 0..255 with whole numbers: 31 gives 255, 16 gives 4080 / 31 =
                // 131. The top bit is masked away.
                row[x * 3] = static_cast<png_byte>(((v >> 10) & 31) * 255 / 31);
                row[x * 3 + 1] = static_cast<png_byte>(((v >> 5) & 31) * 255 / 31);
                row[x * 3 + 2] = static_cast<png_byte>((v & 31) * 255 / 31);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    // The close comes first in the condition, so that the file is closed after a failure too; a
    // failed last flush also counts as failure.
    return std::fclose(out) == 0 && ok;
}
