#pragma once
// Image objects' PNG and JPEG data: the format, the size without decoding, and the decode into an
// image object's 5-5-5 pixels over the program's own front ends (graphics/codec). Runs on the image job
// worker without a lock; the only shared datum is the abort flag.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace quormms {

inline constexpr std::int32_t kQuorImageUnknown = 0;
inline constexpr std::int32_t kQuorImageJpeg = 1;
inline constexpr std::int32_t kQuorImagePng = 2;
inline constexpr std::int32_t kQuorUnitScale = 4096;

struct QuorImageInfo {
    std::int32_t format = kQuorImageUnknown; // out
    std::uint16_t width = 0, height = 0;     // out
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
};

struct QuorImageJob {
    std::uint16_t* pixels = nullptr; // width x height, row after row
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    std::int32_t scale = kQuorUnitScale;
    std::int16_t width = 0, height = 0;
    const std::atomic<std::int32_t>* abort = nullptr; // 1: stop
};

// The job worker's seam to the decoder.
using QuorImageDecodeFn = int (*)(const QuorImageJob& job);

std::int32_t DetectImageFormat(const std::uint8_t* data, std::size_t size);
// 0 with the frame's width and height, -1 when no frame header lies inside the data.
int ProbeJpegHeader(const std::uint8_t* data, std::size_t size, int* width, int* height);
int ProbePngHeader(const std::uint8_t* data, std::size_t size, int* width, int* height);
// 0 with format and size; -1 header unreadable; -2 unknown format (format 0).
int ProbeImage(QuorImageInfo& info);
// 0 done; -1 failure or abort (the pixels may be partly written); -2 unknown format.
int DecodeImageJob(const QuorImageJob& job);

} // namespace quormms
