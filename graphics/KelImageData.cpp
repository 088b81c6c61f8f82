#include "graphics/KelImageData.h"

#include "core/KelTaggedRecord.h"
#include "graphics/codec/KelImageLimits.h"
#include "graphics/codec/KelJpegDecoder.h"
#include "graphics/codec/KelPixelFormat.h"
#include "graphics/codec/KelPngDecoder.h"
#include "platform/KelFileIo.h"
#include "resources/strings/KelMessages.h"

#include <filesystem>
#include <fstream>
#include <new>

namespace {

constexpr std::uint32_t kMsgFileNotFound = 25012;
constexpr std::uint32_t kMsgReadFailed = 25014;
constexpr std::uint32_t kMsgDecodeFailed = 25020;
constexpr std::uint32_t kMsgMemory = 25028;
constexpr std::uint32_t kMsgUnsupported = 25036;
constexpr std::uint32_t kMsgWrongType = 25037;

constexpr std::uint32_t kItemType = 0;
constexpr std::uint32_t kItemNumber = 1;
constexpr std::uint32_t kItemBytes = 2;
constexpr std::uint32_t kItemName = 3;
constexpr std::uint32_t kFixedSize = 52;

void ShowError(std::uint32_t id)
{
    KelMessageBoxId(id, KelMsgIcon::Error);
}

} // namespace

KelImageData::~KelImageData() = default;

const std::vector<std::uint16_t>& KelImageData::GetPixels() const
{
    static const std::vector<std::uint16_t> kNone;
    if (m_imageType == kTypePng) {
        return m_pngPixels;
    }
    if (m_imageType == kTypeJpeg) {
        return m_jpegPixels;
    }
    return kNone;
}

void KelImageData::FreeFileBytes()
{
    m_fileBytes.clear();
    m_fileBytes.shrink_to_fit();
}

int KelImageData::IdentifyFormat(const std::uint8_t* bytes, std::size_t size)
{
    if (!bytes || size <= 4) {
        return kFormatUnknown;
    }
    if (bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[size - 2] == 0xFF && bytes[size - 1] == 0xD9) {
        return kTypeJpeg;
    }
    if (bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') {
        return kTypePng;
    }
    return kFormatUnknown;
}

// ---- files ----

bool KelImageData::LoadFile(const std::string& path)
{
    FreeFileBytes();
    std::ifstream file(path, std::ios::binary);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!file || error) {
        ShowError(kMsgFileNotFound);
        return false;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::exception&) {
        ShowError(kMsgMemory);
        return false;
    }
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        ShowError(kMsgReadFailed);
        return false;
    }
    file.close();
    switch (IdentifyFormat(bytes.data(), bytes.size())) {
    case kTypePng:
        if (!DecodePng(bytes.data(), bytes.size())) {
            return false;
        }
        m_imageType = kTypePng;
        break;
    case kTypeJpeg:
        if (!DecodeJpeg(bytes.data(), bytes.size())) {
            return false;
        }
        m_imageType = kTypeJpeg;
        break;
    default:
        ShowError(kMsgWrongType);
        return false;
    }
    m_fileBytes = std::move(bytes);
    m_fileName = std::filesystem::path(path).stem().string();
    return true;
}

bool KelImageData::SaveFile(const std::string& path) const
{
    const std::string_view bytes(reinterpret_cast<const char*>(m_fileBytes.data()), m_fileBytes.size());
    if (!KelFileIo::WriteFileAtomically(path, bytes)) {
        KelMessageBoxText("Cannot write the file " + path, KelMsgIcon::Error);
        return false;
    }
    return true;
}

// ---- decoding ----

bool KelImageData::FailDecode()
{
    ShowError(kMsgDecodeFailed);
    return false;
}

bool KelImageData::DecodeJpeg(const std::uint8_t* bytes, std::size_t size)
{
    if (IdentifyFormat(bytes, size) == kFormatUnknown) {
        ShowError(kMsgWrongType);
        return false;
    }
    KelJpegDecoder decoder;
    if (decoder.Decode(kKelPixelRgb555, bytes, size) != 0) {
        return FailDecode();
    }
    const int width = decoder.GetOutputWidth();
    const int height = decoder.GetOutputHeight();
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (!KelImageSizeAllowed(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)) ||
        !decoder.GetOutput() || decoder.GetOutputSize() < count * 2) {
        return FailDecode();
    }
    try {
        m_jpegPixels.assign(decoder.GetOutput16(), decoder.GetOutput16() + count);
    } catch (const std::bad_alloc&) {
        ShowError(kMsgMemory);
        return false;
    }
    m_rect = {0, 0, width, height};
    m_imageType = kTypeJpeg;
    return true;
}

bool KelImageData::DecodePng(const std::uint8_t* bytes, std::size_t size)
{
    if (IdentifyFormat(bytes, size) == kFormatUnknown) {
        ShowError(kMsgWrongType);
        return false;
    }
    int width = 0;
    int height = 0;
    int colorType = -1;
    int bitDepth = -1;
    if (KelPngDecoder::GetSize(bytes, size, &width, &height) != 0 ||
        KelPngDecoder::GetColorInfo(bytes, size, &colorType, &bitDepth) != 0) {
        return FailDecode();
    }
    m_pngColorType = colorType;
    m_pngBitDepth = bitDepth;
    // The header's size is checked before anything of that size is allocated.
    if (!KelImageSizeAllowed(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height))) {
        return FailDecode();
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint16_t> pixels;
    try {
        // Cleared: translucent pixels are composited over black.
        pixels.assign(count, 0);
    } catch (const std::bad_alloc&) {
        ShowError(kMsgMemory);
        return false;
    }
    int decodedWidth = 0;
    int decodedHeight = 0;
    if (KelPngDecoder::Decode(bytes, size, reinterpret_cast<std::uint8_t*>(pixels.data()), count * 2,
                              kKelPixelRgb555, &decodedWidth, &decodedHeight) != 0 ||
        decodedWidth != width || decodedHeight != height) {
        return FailDecode();
    }
    m_pngPixels = std::move(pixels);
    m_rect = {0, 0, width, height};
    m_imageType = kTypePng;
    return true;
}

// ---- record ----

std::uint32_t KelImageData::GetArchiveSize() const
{
    return kFixedSize + static_cast<std::uint32_t>(m_fileName.size()) + static_cast<std::uint32_t>(m_fileBytes.size());
}

bool KelImageData::Write(KelArchive& archive) const
{
    KelWriteRecordHeader(archive, "IMGD", 4);
    KelWriteItemU32(archive, kItemType, static_cast<std::uint32_t>(m_imageType));
    KelWriteItemU32(archive, kItemNumber, static_cast<std::uint32_t>(m_number));
    KelWriteItemBytes(archive, kItemBytes, m_fileBytes);
    KelWriteItemHeader(archive, kItemName, 4 + static_cast<std::uint32_t>(m_fileName.size()));
    archive.WriteU32(static_cast<std::uint32_t>(m_fileName.size()));
    archive.Write(m_fileName.data(), m_fileName.size());
    return true;
}

bool KelImageData::Read(KelArchive& archive)
{
    FreeFileBytes();
    m_fileName.clear();
    bool failed = false;
    try {
        KelRecordReader reader(archive, "IMGD");
        while (reader.NextItem()) {
            switch (reader.GetId()) {
            case kItemType:
                m_imageType = static_cast<std::int32_t>(reader.ReadU32());
                break;
            case kItemNumber:
                m_number = static_cast<std::int32_t>(reader.ReadU32());
                break;
            case kItemBytes: {
                m_fileBytes = reader.ReadRest();
                bool decoded = true;
                if (m_imageType == kTypeGif) {
                    ShowError(kMsgUnsupported);
                    decoded = false;
                } else if (m_imageType == kTypeJpeg) {
                    decoded = DecodeJpeg(m_fileBytes.data(), m_fileBytes.size());
                } else if (m_imageType == kTypePng) {
                    decoded = DecodePng(m_fileBytes.data(), m_fileBytes.size());
                }
                if (!decoded) {
                    failed = true;
                    FreeFileBytes();
                }
                break;
            }
            case kItemName: {
                const std::uint32_t length = reader.ReadU32();
                reader.RequireCount(length, 1);
                const std::vector<std::uint8_t> name = archive.ReadBytes(length);
                m_fileName.append(name.begin(), name.end());
                break;
            }
            default:
                break;
            }
        }
    } catch (...) {
        FreeFileBytes();
        throw;
    }
    if (failed) {
        FreeFileBytes();
        throw KelUserException();
    }
    return true;
}

// ---- drawing ----

KelColorRef KelImageData::ReduceKey(KelColorRef key) const
{
    return m_imageType == kTypePng ? Rgb555ToColor(Rgb332ToRgb555(ColorToRgb332(key))) : key;
}

KelRect KelImageData::FitPlacement(const KelRect& rect, int wi, int hi)
{
    const int wr = rect.Width();
    const int hr = rect.Height();
    int w = wi;
    int h = hi;
    int left = rect.left + (wr - w) / 2;
    int top = rect.top + (hr - h) / 2;
    if (wi > wr && hi > hr) {
        h = std::min(hr, wr * hi / wi);
        w = std::min(wr, hr * wi / hi);
        left = rect.left + (wr - w) / 2;
        top = rect.top + (hr - h) / 2;
    } else if (hi > hr) {
        h = hr;
        w = hr * wi / hi;
        left = rect.left + (wr - w) / 2;
        top = rect.top;
    } else if (wi > wr) {
        w = wr;
        h = wr * hi / wi;
        left = rect.left;
        top = rect.top + (hr - h) / 2;
    }
    return {left, top, left + w, top + h};
}

void KelImageData::Draw(KelPixelCanvas& canvas, KelRect& rect, bool fit, bool transparent, KelColorRef key) const
{
    const std::vector<std::uint16_t>& pixels = GetPixels();
    const int wi = m_rect.Width();
    const int hi = m_rect.Height();
    if (pixels.empty() || wi <= 0 || hi <= 0) {
        return;
    }
    const KelRect placement = fit ? FitPlacement(rect, wi, hi) : rect;
    const KelColorRef reduced = ReduceKey(key);
    const int w = placement.Width();
    const int h = placement.Height();
    if (w > 0 && h > 0) {
        canvas.ForEachPixel(placement, [&](int x, int y, std::uint32_t& pixel) {
            const auto column = static_cast<std::size_t>(static_cast<std::int64_t>(x - placement.left) * wi / w);
            const auto row = static_cast<std::size_t>(static_cast<std::int64_t>(y - placement.top) * hi / h);
            const KelColorRef color = Rgb555ToColor(pixels[row * static_cast<std::size_t>(wi) + column]);
            if (!(transparent && color == reduced)) {
                pixel = KelColorToPixel(color);
            }
        });
    }
    rect = placement;
}

void KelImageData::DrawPixels(KelPixelCanvas& canvas, int x, int y, int cell, bool transparent, KelColorRef key,
                              bool ghost, bool checker) const
{
    const std::vector<std::uint16_t>& pixels = GetPixels();
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    if (pixels.empty() || width <= 0 || height <= 0) {
        return;
    }
    const KelColorRef reduced = ReduceKey(key);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const KelColorRef color =
                Rgb555ToColor(pixels[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + c]);
            if (transparent && color == reduced) {
                continue;
            }
            std::uint32_t pixel = KelColorToPixel(color);
            if (checker && ((y + r + c) & 1) != 0) {
                pixel = 0x000000;
            }
            const int cx = x + c * cell;
            const int cy = y + r * cell;
            if (ghost) {
                pixel = BlendColor(pixel, canvas.GetPixel(cx, cy), 48);
            }
            canvas.FillRect({cx, cy, cx + cell, cy + cell}, pixel);
        }
    }
}
