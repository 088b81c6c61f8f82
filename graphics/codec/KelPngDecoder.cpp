#include "graphics/codec/KelPngDecoder.h"

#include "core/KelColor.h"
#include "graphics/codec/KelImageLimits.h"
#include "graphics/codec/KelPixelFormat.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

// libpng returns its errors by longjmp to the frame of RunReader. That frame and every callback hold only
// plain data: the read state and the two row buffers live in one POD job record, freed on either path.

namespace {

enum class Task { kSize, kColorInfo, kDecode };

struct PngJob {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
    Task task;
    std::uint8_t* output;
    std::size_t outputSize;
    int pixelFormat;
    int bytesPerPixel;
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    int colorType;
    bool headerRead;
    png_colorp palette;
    int paletteSize;
    std::uint8_t* row;
    std::uint8_t* rgb;
};

void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep destination, std::size_t count)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (count > job->size - job->position)
        png_error(png, "read beyond the data");
    std::memcpy(destination, job->data + job->position, count);
    job->position += count;
}

bool HasPngMark(const std::uint8_t* data, std::size_t size)
{
    return data != nullptr && size >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' &&
           data[3] == 'G';
}

// The sample of a packed row at index i, for bit depths 1, 2, 4 and 8 (most significant bits first).
unsigned PackedSample(const std::uint8_t* row, png_uint_32 i, int depth)
{
    if (depth == 8)
        return row[i];
    const unsigned perByte = 8u / static_cast<unsigned>(depth);
    const unsigned shift = 8u - static_cast<unsigned>(depth) * (i % perByte + 1);
    return (row[i / perByte] >> shift) & ((1u << depth) - 1);
}

constexpr unsigned kGrayScale[9] = {0, 255, 85, 0, 17, 0, 0, 0, 1};

std::uint32_t Widen3(std::uint32_t x)
{
    return (x << 5) | (x << 2) | (x >> 1);
}

std::uint32_t Widen5(std::uint32_t x)
{
    return (x << 3) | (x >> 2);
}

std::uint32_t Widen6(std::uint32_t x)
{
    return (x << 2) | (x >> 4);
}

// What the output already holds at a pixel, as 8-bit channels: the background of translucent pixels.
void ReadBackground(const PngJob* job, const std::uint8_t* at, unsigned rgb[3])
{
    std::uint16_t v = 0;
    switch (job->pixelFormat) {
    case kKelPixelRgb332:
        rgb[0] = Widen3(at[0] >> 5);
        rgb[1] = Widen3((at[0] >> 2) & 7);
        rgb[2] = (at[0] & 3) * 0x55u;
        return;
    case kKelPixelRgb555:
        std::memcpy(&v, at, 2);
        rgb[0] = Widen5((v >> 10) & 31);
        rgb[1] = Widen5((v >> 5) & 31);
        rgb[2] = Widen5(v & 31);
        return;
    case kKelPixelRgb565:
        std::memcpy(&v, at, 2);
        rgb[0] = Widen5(v >> 11);
        rgb[1] = Widen6((v >> 5) & 63);
        rgb[2] = Widen5(v & 31);
        return;
    default:
        rgb[0] = at[0];
        rgb[1] = at[1];
        rgb[2] = at[2];
        return;
    }
}

unsigned Composite(unsigned sample, unsigned alpha, unsigned background)
{
    return (sample * alpha + background * (255 - alpha)) / 255;
}

// One decoded row into width x 3 bytes R, G, B. out is the output row, read for the background.
void RowToRgb(const PngJob* job, const std::uint8_t* out)
{
    const std::uint8_t* row = job->row;
    std::uint8_t* rgb = job->rgb;
    const int depth = job->bitDepth;
    const png_uint_32 step = depth == 16 ? 2 : 1; // bytes per sample
    for (png_uint_32 x = 0; x < job->width; ++x) {
        std::uint8_t* p = rgb + 3 * x;
        switch (job->colorType) {
        case PNG_COLOR_TYPE_GRAY: {
            const unsigned g = depth == 16 ? row[2 * x] : PackedSample(row, x, depth) * kGrayScale[depth];
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(g);
            break;
        }
        case PNG_COLOR_TYPE_RGB: {
            const std::uint8_t* s = row + 3 * step * x;
            p[0] = s[0];
            p[1] = s[step];
            p[2] = s[2 * step];
            break;
        }
        case PNG_COLOR_TYPE_PALETTE: {
            unsigned index = PackedSample(row, x, depth);
            // An index past the palette shows as the first entry.
            if (index >= static_cast<unsigned>(job->paletteSize))
                index = 0;
            if (job->paletteSize == 0) {
                p[0] = p[1] = p[2] = 0;
            } else {
                p[0] = job->palette[index].red;
                p[1] = job->palette[index].green;
                p[2] = job->palette[index].blue;
            }
            break;
        }
        case PNG_COLOR_TYPE_GRAY_ALPHA: {
            const std::uint8_t* s = row + 2 * step * x;
            unsigned background[3];
            ReadBackground(job, out + x * static_cast<png_uint_32>(job->bytesPerPixel), background);
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(Composite(s[0], s[step], background[c]));
            break;
        }
        default: { // PNG_COLOR_TYPE_RGB_ALPHA
            const std::uint8_t* s = row + 4 * step * x;
            unsigned background[3];
            ReadBackground(job, out + x * static_cast<png_uint_32>(job->bytesPerPixel), background);
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(Composite(s[c * step], s[3 * step], background[c]));
            break;
        }
        }
    }
}

void WriteRow(const PngJob* job, std::uint8_t* out)
{
    const std::uint8_t* rgb = job->rgb;
    for (png_uint_32 x = 0; x < job->width; ++x) {
        const std::uint8_t* p = rgb + 3 * x;
        std::uint16_t v = 0;
        switch (job->pixelFormat) {
        case kKelPixelRgb332:
            out[x] = KelPackRgb332(p[0], p[1], p[2]);
            break;
        case kKelPixelRgb555:
            v = Rgb332ToRgb555(KelPackRgb332(p[0], p[1], p[2]));
            std::memcpy(out + 2 * x, &v, 2);
            break;
        case kKelPixelRgb565:
            v = KelPackRgb565(p[0], p[1], p[2]);
            std::memcpy(out + 2 * x, &v, 2);
            break;
        default:
            std::memcpy(out + 3 * x, p, 3);
            break;
        }
    }
}

void FreeRows(PngJob* job)
{
    std::free(job->row);
    std::free(job->rgb);
    job->row = nullptr;
    job->rgb = nullptr;
}

int RunReader(PngJob* job)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, OnError, OnWarning);
    if (png == nullptr)
        return -1;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return -1;
    }
    if (setjmp(png_jmpbuf(png))) {
        FreeRows(job);
        png_destroy_read_struct(&png, &info, nullptr);
        return -1;
    }
    png_set_read_fn(png, job, ReadData);
    png_set_user_limits(png, kKelMaxImageSide, kKelMaxImageSide);
    if (!HasPngMark(job->data, job->size))
        png_error(png, "not a PNG file");
    png_read_info(png, info);
    int interlace = 0;
    png_get_IHDR(png, info, &job->width, &job->height, &job->bitDepth, &job->colorType, &interlace, nullptr,
                 nullptr);
    job->headerRead = true;
    if (!KelImageSizeAllowed(job->width, job->height))
        png_error(png, "image too large");

    if (job->task == Task::kDecode) {
        const std::size_t rowBytes = std::size_t{job->width} * static_cast<std::size_t>(job->bytesPerPixel);
        if (interlace != PNG_INTERLACE_NONE || job->outputSize / job->height < rowBytes)
            png_error(png, "cannot decode into this output");
        if (job->colorType == PNG_COLOR_TYPE_PALETTE &&
            png_get_PLTE(png, info, &job->palette, &job->paletteSize) == 0)
            job->paletteSize = 0;
        job->row = static_cast<std::uint8_t*>(std::malloc(png_get_rowbytes(png, info)));
        job->rgb = static_cast<std::uint8_t*>(std::malloc(std::size_t{job->width} * 3));
        if (job->row == nullptr || job->rgb == nullptr)
            png_error(png, "out of memory");
        std::uint8_t* out = job->output;
        for (png_uint_32 y = 0; y < job->height; ++y) {
            png_read_row(png, job->row, nullptr);
            RowToRgb(job, out);
            WriteRow(job, out);
            out += rowBytes;
        }
        FreeRows(job);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return 0;
}

PngJob MakeJob(const std::uint8_t* data, std::size_t size, Task task)
{
    PngJob job{};
    job.data = data;
    job.size = data == nullptr ? 0 : size;
    job.task = task;
    return job;
}

} // namespace

int KelPngDecoder::GetSize(const std::uint8_t* data, std::size_t size, int* width, int* height)
{
    PngJob job = MakeJob(data, size, Task::kSize);
    if (RunReader(&job) != 0)
        return -1;
    *width = static_cast<int>(job.width);
    *height = static_cast<int>(job.height);
    return 0;
}

int KelPngDecoder::GetColorInfo(const std::uint8_t* data, std::size_t size, int* colorType, int* bitDepth)
{
    PngJob job = MakeJob(data, size, Task::kColorInfo);
    if (RunReader(&job) != 0)
        return -1;
    *colorType = job.colorType;
    *bitDepth = job.bitDepth;
    return 0;
}

int KelPngDecoder::Decode(const std::uint8_t* data, std::size_t size, std::uint8_t* output,
                          std::size_t outputSize, int pixelFormat, int* width, int* height)
{
    const int bytesPerPixel = KelPixelFormatBytes(pixelFormat);
    if (bytesPerPixel == 0)
        return -1;
    PngJob job = MakeJob(data, size, Task::kDecode);
    job.output = output;
    job.outputSize = output == nullptr ? 0 : outputSize;
    job.pixelFormat = pixelFormat;
    job.bytesPerPixel = bytesPerPixel;
    const int status = RunReader(&job);
    if (job.headerRead) {
        *width = static_cast<int>(job.width);
        *height = static_cast<int>(job.height);
    }
    return status;
}
