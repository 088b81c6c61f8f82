/*
 * Reads a PNG from memory through libpng and writes its pixels row by row into the caller's
 * buffer. The public calls fill a PngJob with MakeJob and pass it to RunReader, which reads and
 * checks the header; size and colour queries end there, while a decode goes on to build the row
 * plan and convert each row. Results travel back in the job's fields, from which the public calls
 * copy them out.
 */
#include "graphics/codec/KelPngDecoder.h"

#include "graphics/codec/KelImageLimits.h"
#include "graphics/codec/KelPixelFormat.h"
#include "graphics/codec/KelPngRows.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// libpng returns its errors by longjmp to the frame of RunReader. That frame and every callback hold only
// plain data: the read state, the row plan and the two row buffers live in one POD job record, the buffers
// freed on either path.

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
    std::uint8_t palette[256 * 3];
    int paletteSize;
    // RunReader allocates both buffers and FreeRows releases them; the plan keeps a pointer to
    // scratch, so it must not be used after that.
    std::uint8_t* row;
    std::uint8_t* scratch; // width x 4 bytes for the row plan
    KelPngRowPlan plan;
    const std::atomic<std::int32_t>* abort;
    bool aborted;
};

void OnError(png_structp png, png_const_charp)
{
    // libpng requires that an error handler does not return. This one lands at the setjmp in
    // RunReader, and the message is dropped.
    png_longjmp(png, 1);
}

// With no handler given, libpng would print its warnings to stderr; reading goes on after one.
void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep destination, std::size_t count)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    // Compared by subtraction because position + count could overflow; position never passes size,
    // so the difference cannot wrap. At size 100 and position 90, 10 bytes are served and 11 end
    // the read.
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

void FreeRows(PngJob* job)
{
    // MakeJob starts both pointers as null, so the error path can come here before anything was
    // allocated; clearing them turns a repeated call into a no-op.
    std::free(job->row);
    std::free(job->scratch);
    job->row = nullptr;
    job->scratch = nullptr;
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
    // png and info are set before this point and not changed between here and a longjmp, so they
    // still hold their values on the error path. A local changed after setjmp would be
    // indeterminate here unless volatile.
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
    // Set ahead of the checks that follow, so that Decode can report the size of a picture they
    // refuse.
    job->headerRead = true;
    if (!KelImageSizeAllowed(job->width, job->height))
        png_error(png, "image too large");

    if (job->task == Task::kDecode) {
        const std::size_t rowBytes = std::size_t{job->width} * static_cast<std::size_t>(job->bytesPerPixel);
        // Dividing avoids a product that could overflow and gives the same verdict: 4 x 3 pixels
        // of 2 bytes have rows of 8 bytes, so 24 / 3 = 8 passes and 23 / 3 = 7 is refused. The
        // loop below reads each row once, which does not suit the several passes of an interlaced
        // picture.
        if (interlace != PNG_INTERLACE_NONE || job->outputSize / job->height < rowBytes)
            png_error(png, "cannot decode into this output");
        png_colorp palette = nullptr;
        if (job->colorType == PNG_COLOR_TYPE_PALETTE &&
            png_get_PLTE(png, info, &palette, &job->paletteSize) != 0) {
            job->paletteSize = std::clamp(job->paletteSize, 0, 256);
            for (int i = 0; i < job->paletteSize; ++i) {
                job->palette[3 * i] = palette[i].red;
                job->palette[3 * i + 1] = palette[i].green;
                job->palette[3 * i + 2] = palette[i].blue;
            }
        }
        job->row = static_cast<std::uint8_t*>(std::malloc(png_get_rowbytes(png, info)));
        job->scratch = static_cast<std::uint8_t*>(std::malloc(std::size_t{job->width} * 4));
        if (job->row == nullptr || job->scratch == nullptr)
            png_error(png, "out of memory");
        // Comes after the palette copy and the allocations, since the plan's table is built from
        // the one and the plan keeps the scratch pointer.
        if (!KelMakePngRowPlan(&job->plan, job->colorType, job->bitDepth, job->pixelFormat, job->palette,
                               job->paletteSize, job->width, job->scratch))
            png_error(png, "no conversion for this colour type");
        std::uint8_t* out = job->output;
        for (png_uint_32 y = 0; y < job->height; ++y) {
            // Relaxed order is enough, as no other data is read on the strength of the flag. Rows
            // already converted stay in the output.
            if (job->abort != nullptr && job->abort->load(std::memory_order_relaxed) == 1) {
                job->aborted = true;
                break;
            }
            png_read_row(png, job->row, nullptr);
            KelConvertPngRow(job->plan, job->row, out);
            out += rowBytes;
        }
        FreeRows(job);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return job->aborted ? -1 : 0;
}

PngJob MakeJob(const std::uint8_t* data, std::size_t size, Task task)
{
    PngJob job{};
    job.data = data;
    // Null data counts as empty, which HasPngMark then refuses.
    job.size = data == nullptr ? 0 : size;
    job.task = task;
    return job;
}

} // namespace

int KelPngDecoder::GetSize(const std::uint8_t* data, std::size_t size, int* width, int* height)
{
    PngJob job = MakeJob(data, size, Task::kSize);
    // On failure width and height are left as they were, unlike in Decode.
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
                          std::size_t outputSize, int pixelFormat, int* width, int* height,
                          const std::atomic<std::int32_t>* abort)
{
    const int bytesPerPixel = KelPixelFormatBytes(pixelFormat);
    if (bytesPerPixel == 0)
        return -1;
    PngJob job = MakeJob(data, size, Task::kDecode);
    job.output = output;
    // A null output has room for nothing, so the size check in RunReader refuses it.
    job.outputSize = output == nullptr ? 0 : outputSize;
    job.pixelFormat = pixelFormat;
    job.bytesPerPixel = bytesPerPixel;
    job.abort = abort;
    const int status = RunReader(&job);
    if (job.headerRead) {
        *width = static_cast<int>(job.width);
        *height = static_cast<int>(job.height);
    }
    return status;
}
