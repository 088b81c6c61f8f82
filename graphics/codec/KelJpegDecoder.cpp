#include "graphics/codec/KelJpegDecoder.h"

#include "graphics/codec/KelImageLimits.h"
#include "graphics/codec/KelPixelFormat.h"
#include "graphics/codec/KelPixelRows.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jerror.h>
#include <jpeglib.h>

// Everything between setjmp and the error exit's longjmp is plain C data: libjpeg calls back into the
// functions below, none of which holds an object with a destructor, and the decoder's state lives in one
// POD job record that the jump cannot leave half-destroyed.

namespace {

// A progressive file may carry any number of scans, each a full pass over the coefficients: a few
// hundred bytes could otherwise keep the decoder busy for minutes.
constexpr int kMaxScans = 500;
// Rows asked of libjpeg per call: with one, its upsampling of vertically subsampled colour takes a slower
// path (measured about 7% of a 4:2:0 decode).
constexpr JDIMENSION kRowsPerRead = 2;
// The library's vector colour conversion writes rows that start on a vector boundary with stores that
// bypass the cache, which suits a caller that keeps its rows but makes the packing wait on memory for
// every row it reads back (a third of a colour decode's time). Rows 4 bytes off the boundary are written
// through the cache.
constexpr JDIMENSION kRowOffset = 4;

struct SourceState {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

struct OutputRecord {
    std::uint8_t* buffer;
    std::size_t size;
    std::size_t position; // in pixels
    bool owned;           // false: the caller's pixels, size is their capacity
};

// The row packers of one pixel format, for grey rows and for colour rows. Colour comes from the library
// as R, G, B and a spare byte: the same samples as its R, G, B rows, and a pixel a 32-bit lane for the
// packing loops, which three-byte pixels would need byte shuffles for.
struct FormatPackers {
    KelRowPacker gray;
    KelRowPacker rgbx;
};

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

struct DecodeJob;

struct MemorySource {
    jpeg_source_mgr pub;
    DecodeJob* job;
    JOCTET endOfImage[2];
    boolean startOfFile;
};

struct DecodeJob {
    SourceState source;
    OutputRecord output;
    FormatPackers packers;
    KelRowPacker packer; // chosen by the row kind once the header is read
    int pixelFormat;
    int width;
    int height;
    int rowKind;
    std::size_t rowSamples; // per pixel
    const std::atomic<std::int32_t>* abort;
    jpeg_decompress_struct cinfo;
    ErrorManager error;
    jpeg_progress_mgr progress;
};

// All the data not read yet, handed over in place: libjpeg's Huffman decoder takes its fast path only
// while several kilobytes lie buffered ahead, so a smaller window would slow every scan down.
std::size_t TakeSource(SourceState* source, const std::uint8_t** start)
{
    *start = source->data + source->position;
    const std::size_t n = source->size - source->position;
    source->position = source->size;
    return n;
}

void ErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// libjpeg's messages are diagnostics only; the caller reports a failed decode in its own words.
void OutputMessage(j_common_ptr) {}

void MonitorProgress(j_common_ptr cinfo)
{
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans)
        ERREXIT(cinfo, JERR_NOT_COMPILED);
}

void InitSource(j_decompress_ptr cinfo)
{
    reinterpret_cast<MemorySource*>(cinfo->src)->startOfFile = TRUE;
}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
    const std::uint8_t* start = nullptr;
    std::size_t n = TakeSource(&src->job->source, &start);
    if (n == 0) {
        if (src->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // A truncated file ends as if its end-of-image marker followed.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->endOfImage[0] = 0xFF;
        src->endOfImage[1] = JPEG_EOI;
        start = src->endOfImage;
        n = 2;
    }
    src->pub.next_input_byte = start;
    src->pub.bytes_in_buffer = n;
    src->startOfFile = FALSE;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    auto left = static_cast<std::size_t>(count);
    while (left > src->bytes_in_buffer) {
        left -= src->bytes_in_buffer;
        FillInputBuffer(cinfo);
    }
    src->next_input_byte += left;
    src->bytes_in_buffer -= left;
}

void TermSource(j_decompress_ptr) {}

void UseMemorySource(DecodeJob* job)
{
    j_decompress_ptr cinfo = &job->cinfo;
    if (cinfo->src == nullptr) {
        auto* src = static_cast<MemorySource*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(MemorySource)));
        cinfo->src = &src->pub;
    }
    auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
    src->job = job;
    src->pub.init_source = InitSource;
    src->pub.fill_input_buffer = FillInputBuffer;
    src->pub.skip_input_data = SkipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
}

int NextByte(j_decompress_ptr cinfo)
{
    jpeg_source_mgr* src = cinfo->src;
    if (src->bytes_in_buffer == 0)
        (*src->fill_input_buffer)(cinfo);
    --src->bytes_in_buffer;
    return *src->next_input_byte++;
}

boolean SkipComment(j_decompress_ptr cinfo)
{
    const int high = NextByte(cinfo);
    const int low = NextByte(cinfo);
    const long length = ((high << 8) | low) - 2;
    if (length > 0)
        (*cinfo->src->skip_input_data)(cinfo, length);
    return TRUE;
}

// Packs one decoded row, limited to the pixels still free in the output; returns the row bytes consumed.
std::size_t SinkRow(DecodeJob* job, const JSAMPLE* row, std::size_t count)
{
    OutputRecord* out = &job->output;
    const std::size_t bytes = static_cast<std::size_t>(KelPixelFormatBytes(job->pixelFormat));
    const std::size_t perPixel = job->rowSamples;
    const std::size_t pixels = std::min(count / perPixel, out->size / bytes - out->position);
    job->packer(out->buffer + out->position * bytes, row, pixels);
    out->position += pixels;
    return pixels * perPixel;
}

int RunDecoder(DecodeJob* job)
{
    j_decompress_ptr cinfo = &job->cinfo;
    cinfo->err = jpeg_std_error(&job->error.pub);
    job->error.pub.error_exit = ErrorExit;
    job->error.pub.output_message = OutputMessage;
    if (setjmp(job->error.jump)) {
        jpeg_destroy_decompress(cinfo);
        return -1;
    }
    jpeg_create_decompress(cinfo);
    job->progress.progress_monitor = MonitorProgress;
    cinfo->progress = &job->progress;
    jpeg_set_marker_processor(cinfo, JPEG_COM, SkipComment);

    UseMemorySource(job);
    jpeg_read_header(cinfo, TRUE);
    cinfo->dct_method = JDCT_IFAST;
    if (cinfo->out_color_space == JCS_GRAYSCALE)
        job->rowKind = KelJpegDecoder::kRowGray;
    else if (cinfo->out_color_space == JCS_RGB)
        job->rowKind = KelJpegDecoder::kRowRgb;
    else
        job->rowKind = KelJpegDecoder::kRowOther;
    if (job->rowKind == KelJpegDecoder::kRowOther)
        ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
    if (job->rowKind == KelJpegDecoder::kRowRgb)
        cinfo->out_color_space = JCS_EXT_RGBX;
    job->packer = job->rowKind == KelJpegDecoder::kRowGray ? job->packers.gray : job->packers.rgbx;
    // Checked before the decompressor allocates its own buffers for the picture.
    if (!KelImageSizeAllowed(cinfo->image_width, cinfo->image_height))
        ERREXIT1(cinfo, JERR_IMAGE_TOO_BIG, kKelMaxImageSide);

    jpeg_start_decompress(cinfo);
    job->rowSamples = static_cast<std::size_t>(cinfo->output_components);
    job->width = static_cast<int>(cinfo->output_width);
    job->height = static_cast<int>(cinfo->output_height);
    const std::size_t pixels = std::size_t{cinfo->output_width} * cinfo->output_height;
    if (job->output.owned)
        job->output.size = job->pixelFormat == kKelPixelRgb332 ? pixels : pixels * 2;
    if (job->output.buffer == nullptr) {
        job->output.buffer = static_cast<std::uint8_t*>(std::malloc(job->output.size));
        if (job->output.buffer == nullptr)
            ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    }
    const JDIMENSION rowBytes = cinfo->output_width * static_cast<JDIMENSION>(cinfo->output_components);
    JSAMPARRAY rows = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                  rowBytes + kRowOffset, kRowsPerRead);
    for (JDIMENSION i = 0; i < kRowsPerRead; ++i)
        rows[i] += kRowOffset;
    while (cinfo->output_scanline < cinfo->output_height) {
        if (job->abort != nullptr && job->abort->load(std::memory_order_relaxed) == 1) {
            jpeg_destroy_decompress(cinfo);
            return -1;
        }
        const JDIMENSION read = jpeg_read_scanlines(cinfo, rows, kRowsPerRead);
        // Our source never suspends, so no row is a failure rather than a retry.
        if (read == 0)
            ERREXIT(cinfo, JERR_BAD_STATE);
        for (JDIMENSION i = 0; i < read; ++i)
            SinkRow(job, rows[i], rowBytes);
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return 0;
}

} // namespace

int KelJpegDecoder::Decode(int pixelFormat, const std::uint8_t* data, std::size_t size)
{
    FormatPackers packers{};
    switch (pixelFormat) {
    case kKelPixelRgb332:
        packers = {KelPackGrayRow332, KelPackRgbxRow332};
        break;
    case kKelPixelRgb555:
        packers = {KelPackGrayRow555, KelPackRgbxRow555};
        break;
    case kKelPixelRgb565:
        packers = {KelPackGrayRow565, KelPackRgbxRow565};
        break;
    default:
        return -1;
    }
    FreeOutput();
    m_width = 0;
    m_height = 0;
    m_rowKind = kRowOther;
    m_pixelFormat = pixelFormat;

    // Zeroed: a failure inside jpeg_create_decompress must find a null memory manager.
    auto job = std::make_unique<DecodeJob>();
    job->source = {data, data == nullptr ? 0 : size, 0};
    job->packers = packers;
    job->pixelFormat = pixelFormat;
    job->abort = m_abort;
    job->output.owned = m_destination == nullptr;
    if (!job->output.owned) {
        if (m_capacity == 0)
            return -1;
        job->output.buffer = m_destination;
        job->output.size = m_capacity;
    }
    const int status = RunDecoder(job.get());
    if (!job->output.owned) {
        m_width = job->width;
        m_height = job->height;
        m_rowKind = job->rowKind;
        return status;
    }
    m_output = job->output.buffer;
    m_outputSize = job->output.size;
    m_width = job->width;
    m_height = job->height;
    m_rowKind = job->rowKind;
    return status;
}

void KelJpegDecoder::SetDestination(std::uint8_t* pixels, std::size_t capacity)
{
    FreeOutput();
    m_destination = pixels;
    m_capacity = pixels == nullptr ? 0 : capacity;
}

void KelJpegDecoder::FreeOutput()
{
    std::free(m_output);
    m_output = nullptr;
    m_outputSize = 0;
}
