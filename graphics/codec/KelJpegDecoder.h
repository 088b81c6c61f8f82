#pragma once
// Decodes a JPEG file held in memory into phone pixels (formats 8, 15 and 16 of KelPixelFormat.h) through
// libjpeg's fast integer inverse DCT. A file cut short inside its scan still decodes: the missing part
// ends as if an end-of-image marker followed. Every libjpeg error comes back as -1, never as an exit.

#include <atomic>
#include <cstddef>
#include <cstdint>

class KelJpegDecoder {
public:
    // The kinds of decoded rows.
    static constexpr int kRowOther = 0;
    static constexpr int kRowGray = 1;
    static constexpr int kRowRgb = 2;

    KelJpegDecoder() = default;
    ~KelJpegDecoder() { FreeOutput(); }
    KelJpegDecoder(const KelJpegDecoder&) = delete;
    KelJpegDecoder& operator=(const KelJpegDecoder&) = delete;

    // 0 on success, -1 on failure. After a failure the output may hold a partial picture or none.
    int Decode(int pixelFormat, const std::uint8_t* data, std::size_t size);
    void FreeOutput();

    // Options a caller may leave unset. With a destination the picture goes into the caller's pixels,
    // never past capacity bytes, and the decoder allocates and frees nothing of the output. An abort
    // flag is read before each batch of rows; 1 ends the decode with -1.
    void SetDestination(std::uint8_t* pixels, std::size_t capacity);
    void SetAbortFlag(const std::atomic<std::int32_t>* flag) { m_abort = flag; }

    const std::uint8_t* GetOutput() const { return m_output; }
    // For formats 15 and 16: the pixel values, row by row.
    const std::uint16_t* GetOutput16() const { return reinterpret_cast<const std::uint16_t*>(m_output); }
    std::size_t GetOutputSize() const { return m_outputSize; }
    int GetOutputWidth() const { return m_width; }
    int GetOutputHeight() const { return m_height; }
    int GetPixelFormat() const { return m_pixelFormat; }
    int GetRowKind() const { return m_rowKind; }

private:
    std::uint8_t* m_destination = nullptr;
    std::size_t m_capacity = 0;
    const std::atomic<std::int32_t>* m_abort = nullptr;
    std::uint8_t* m_output = nullptr;
    std::size_t m_outputSize = 0;
    int m_width = 0;
    int m_height = 0;
    int m_pixelFormat = 0;
    int m_rowKind = kRowOther;
};
