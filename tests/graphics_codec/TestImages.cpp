/*
 * Makes PNG and JPEG files in memory for the tests and decodes JPEG files for comparison.
 * EncodePng and EncodeJpeg turn a filled-in description into file bytes; EncodeWhitePng goes
 * through EncodePng. PlainJpegDecode copies the malloc buffer of PlainJpegDecodeInto into a vector
 * and frees it. cstdio stands before jpeglib.h because that header uses FILE and size_t without
 * including them.
 */
#include "TestImages.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace {

// libpng hands over its output piece by piece, in file order; the io pointer is the vector given
// to png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, std::size_t size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Nothing is buffered, but a null pointer would make libpng use its own flush, which takes the io
// pointer for a FILE.
void Flush(png_structp) {}

} // namespace

std::vector<std::uint8_t> EncodeWhitePng(int width, int height)
{
    TestPng png;
    png.width = width;
    png.height = height;
    png.colorType = PNG_COLOR_TYPE_PALETTE;
    png.palette = {0, 0, 0, 255, 255, 255};
    png.rows.assign(static_cast<std::size_t>(width * height), 1);
    return EncodePng(png);
}

std::vector<std::uint8_t> EncodePng(const TestPng& image)
{
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a fatal error by jumping back here; a failed encode ends the whole test
    // program.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::abort();
    }
    png_set_write_fn(png, &out, AppendBytes, Flush);
    // Benign errors become warnings and the index check is off, so rows may name entries the
    // palette lacks.
    png_set_benign_errors(png, 1);
    png_set_check_for_invalid_index(png, 0);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
                 image.bitDepth, image.colorType, image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    // Three bytes an entry: 6 bytes give 2 entries. The array holds 256, so the palette may have
    // 768 bytes at most.
    const int entries = static_cast<int>(image.palette.size() / 3);
    for (int i = 0; i < entries; ++i)
        palette[i] = {image.palette[3 * i], image.palette[3 * i + 1], image.palette[3 * i + 2]};
    if (entries > 0)
        png_set_PLTE(png, info, palette, entries);
    png_write_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    // Adam7 takes 7 passes, otherwise 1; each pass gets the full rows and libpng picks its pixels.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < image.height; ++y)
            png_write_row(png, image.rows.data() + static_cast<std::size_t>(y) * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<std::uint8_t> EncodeJpeg(const TestJpeg& image)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = image.components;
    cinfo.in_color_space = image.components == 1 ? JCS_GRAYSCALE : image.components == 4 ? JCS_CMYK : JCS_RGB;
    // The defaults derive the stored colour space from in_color_space, so that is set first; the
    // choices below follow, or they would be overwritten.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, image.quality, TRUE);
    if (image.rgbColorSpace)
        jpeg_set_colorspace(&cinfo, JCS_RGB);
    if (image.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    if (image.comment) {
        static const char kText[] = "made by the tests";
        jpeg_write_marker(&cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(kText), sizeof kText - 1);
    }
    const std::size_t stride =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.components);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(image.pixels.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // buffer and size are final once compression has finished; libjpeg allocated the memory with
    // malloc, so it is freed here.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::uint8_t* PlainJpegDecodeInto(const std::vector<std::uint8_t>& file, int* components, std::size_t* size)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header sets the decoding defaults, so the IDCT is chosen after it.
    cinfo.dct_method = JDCT_IFAST;
    jpeg_start_decompress(&cinfo);
    *components = cinfo.output_components;
    const std::size_t stride =
        std::size_t{cinfo.output_width} * static_cast<std::size_t>(cinfo.output_components);
    *size = stride * cinfo.output_height;
    auto* out = static_cast<std::uint8_t*>(std::malloc(*size));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out + cinfo.output_scanline * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

std::vector<std::uint8_t> PlainJpegDecode(const std::vector<std::uint8_t>& file, int* components)
{
    std::size_t size = 0;
    std::uint8_t* samples = PlainJpegDecodeInto(file, components, &size);
    std::vector<std::uint8_t> out(samples, samples + size);
    std::free(samples);
    return out;
}

// The CRC covers a chunk's type and data, not its length. For an IHDR at 8 with length 13 it is
// taken over 17 bytes from 12 and written, high byte first, at 29 to 32.
void FixPngChunkCrc(std::vector<std::uint8_t>& file, std::size_t at)
{
    const std::uint32_t length = (std::uint32_t{file[at]} << 24) | (std::uint32_t{file[at + 1]} << 16) |
                                 (std::uint32_t{file[at + 2]} << 8) | file[at + 3];
    const uLong crc = crc32(0, file.data() + at + 4, length + 4);
    for (int i = 0; i < 4; ++i)
        file[at + 8 + length + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}
