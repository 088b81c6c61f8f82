/*
 * Recognises PNG and JPEG data, reads the picture's size from its header and decodes it to
 * two-byte RGB555 pixels. ProbeImage reports format and size ahead of time, while DecodeImageJob
 * detects and probes the data again for itself, so it does not depend on an earlier probe. A
 * picture of the job's exact size is decoded straight into the job's pixels; another size goes
 * through a temporary buffer from which the overlapping middle part is copied.
 */
#include "libs/quormmsemu/engine/QuorImageDecode.h"

#include "graphics/codec/KelImageLimits.h"
#include "graphics/codec/KelJpegDecoder.h"
#include "graphics/codec/KelPixelFormat.h"
#include "graphics/codec/KelPngDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quormms {

namespace {

constexpr char kUnknownFormat[] = "Can't read image (unknown format)\n";

// JPEG segment lengths and frame sizes are stored high byte first: 0x01 0x40 reads as 320.
std::uint32_t Be16(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 8) | p[1];
}

bool IsFrameMarker(std::uint8_t code)
{
    return code >= 0xC0 && code <= 0xC2;
}

int ProbeByFormat(std::int32_t format, const std::uint8_t* data, std::size_t size, int* width, int* height)
{
    return format == kQuorImageJpeg ? ProbeJpegHeader(data, size, width, height)
                                    : ProbePngHeader(data, size, width, height);
}

// Decodes the whole picture of the probed size into pixels (capacity: width x height).
int DecodeWhole(std::int32_t format, const QuorImageJob& job, std::uint16_t* pixels, int width, int height)
{
    // Two bytes per pixel: 320 x 240 gives 153600 bytes, the limit both decoders are handed for
    // their output.
    const std::size_t capacity = std::size_t(width) * std::size_t(height) * 2;
    auto* out = reinterpret_cast<std::uint8_t*>(pixels);
    int decodedWidth = 0;
    int decodedHeight = 0;
    if (format == kQuorImageJpeg) {
        KelJpegDecoder decoder;
        decoder.SetDestination(out, capacity);
        // The flag reaches the decoder so that a cancel can end a long decode early; that then
        // counts as a failure.
        decoder.SetAbortFlag(job.abort);
        if (decoder.Decode(kKelPixelRgb555, job.data, job.size) != 0)
            return -1;
        decodedWidth = decoder.GetOutputWidth();
        decodedHeight = decoder.GetOutputHeight();
    } else if (KelPngDecoder::Decode(job.data, job.size, out, capacity, kKelPixelRgb555, &decodedWidth,
                                     &decodedHeight, job.abort) != 0) {
        return -1;
    }
    // A second frame header or a header the walk misread would lay the rows out at another width.
    return decodedWidth == width && decodedHeight == height ? 0 : -1;
}

} // namespace

std::int32_t DetectImageFormat(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < 4)
        return kQuorImageUnknown;
    // PNG is decided by bytes 1 to 3 alone; whatever is not PNG must start with FF D8 to go on as
    // JPEG.
    if (data[1] == 'P' && data[2] == 'N' && data[3] == 'G')
        return kQuorImagePng;
    if (data[0] != 0xFF || data[1] != 0xD8)
        return kQuorImageUnknown;
    std::size_t at = 2;
    // Walks the segments until a frame header turns up. At least four bytes must remain, two for
    // the marker and two for the length, before they are read.
    while (size - at >= 4) {
        if (data[at] != 0xFF)
            return kQuorImageUnknown;
        const std::uint8_t code = data[at + 1];
        if (IsFrameMarker(code))
            return kQuorImageJpeg;
        // Scan data before a frame header leaves the picture without a size, so the walk gives up
        // here.
        if (code == 0xDA)
            return kQuorImageUnknown;
        // The stored length counts its own two bytes but not the marker. With a length of 16 at
        // offset 2, the step is 18 and the next marker is looked for at 20. A step is at least 2,
        // so the loop moves on even for a length of 0.
        const std::size_t step = 2 + Be16(data + at + 2);
        // Compared with the bytes left rather than added to the offset first, which keeps size -
        // at from wrapping below zero.
        if (step > size - at)
            return kQuorImageUnknown;
        at += step;
    }
    return kQuorImageUnknown;
}

int ProbeJpegHeader(const std::uint8_t* data, std::size_t size, int* width, int* height)
{
    if (data == nullptr)
        return -1;
    std::size_t at = 0;
    for (;;) {
        if (size - at < 2)
            return -1;
        const std::uint8_t code = data[at + 1];
        // The start marker carries no length, so it is passed over by its two bytes alone.
        if (code == 0xD8) {
            at += 2;
            continue;
        }
        if (size - at < 4)
            return -1;
        if (IsFrameMarker(code)) {
            // Length and precision, then height and width.
            if (size - at < 9)
                return -1;
            *height = static_cast<int>(Be16(data + at + 5));
            *width = static_cast<int>(Be16(data + at + 7));
            return 0;
        }
        at += 2 + Be16(data + at + 2);
        // An offset equal to the size may pass, as the next round then finds fewer than two bytes
        // and fails; one beyond it would make the unsigned subtraction wrap.
        if (at > size)
            return -1;
    }
}

int ProbePngHeader(const std::uint8_t* data, std::size_t size, int* width, int* height)
{
    return KelPngDecoder::GetSize(data, size, width, height) == 0 ? 0 : -1;
}

int ProbeImage(QuorImageInfo& info)
{
    info.format = DetectImageFormat(info.data, info.size);
    if (info.format == kQuorImageUnknown) {
        std::fputs(kUnknownFormat, stdout);
        return -2;
    }
    int width = 0;
    int height = 0;
    // On failure the caller's width and height stay as they were, though the format has already
    // been set.
    if (ProbeByFormat(info.format, info.data, info.size, &width, &height) != 0)
        return -1;
    info.width = static_cast<std::uint16_t>(width);
    info.height = static_cast<std::uint16_t>(height);
    return 0;
}

int DecodeImageJob(const QuorImageJob& job)
{
    const std::int32_t format = DetectImageFormat(job.data, job.size);
    if (format == kQuorImageUnknown) {
        std::fputs(kUnknownFormat, stdout);
        return -2;
    }
    int width = 0;
    int height = 0;
    // The size limit is checked before the allocation below, which takes its size from the
    // picture's header and not from the job.
    if (ProbeByFormat(format, job.data, job.size, &width, &height) != 0 || job.pixels == nullptr ||
        job.width <= 0 || job.height <= 0 || !KelImageSizeAllowed(width, height))
        return -1;
    // With equal sizes no second buffer is needed, but a failed decode may leave the job's pixels
    // half written.
    if (width == job.width && height == job.height)
        return DecodeWhole(format, job, job.pixels, width, height);

    // Other sizes are cut around the picture's centre, not resampled.
    auto* whole = static_cast<std::uint16_t*>(std::malloc(std::size_t(width) * std::size_t(height) * 2));
    if (whole == nullptr)
        return -1;
    if (DecodeWhole(format, job, whole, width, height) != 0) {
        std::free(whole);
        return -1;
    }
    // A target larger than the picture keeps its own pixels where the picture does not reach.
    const int left = (width - job.width) / 2;
    // The offsets are positive when the picture is cropped and negative when it is smaller than
    // the target. A picture 100 wide in a job 60 wide gives left 20 and copies columns 20 to 79;
    // in a job 140 wide it gives left -20 and copies all 100 columns to target columns 20 to 119.
    const int top = (height - job.height) / 2;
    const int fromX = std::max(left, 0);
    const int toX = std::min(left + job.width, width);
    for (int y = std::max(top, 0); y < std::min(top + job.height, height); ++y) {
        if (fromX >= toX)
            break;
        // Subtracting top and left turns picture coordinates into target coordinates, and the two
        // buffers have different row lengths.
        std::memcpy(job.pixels + std::size_t(y - top) * std::size_t(job.width) + (fromX - left),
                    whole + std::size_t(y) * std::size_t(width) + fromX, std::size_t(toX - fromX) * 2);
    }
    std::free(whole);
    return 0;
}

} // namespace quormms
