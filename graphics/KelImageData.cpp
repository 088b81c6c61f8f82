/*
 * Keeps an image as its file bytes and makes an RGB555 picture from them. Loading from a file or a
 * record runs Decode, which builds a result without touching the object, and then Accept, which
 * stores it. Drawing gets its pixels through AcquirePixels, which decodes again when the held
 * picture has been let go. That works only while m_decodesFromFileBytes is true, so code that
 * replaces m_fileBytes must first drop the flag, as FreeFileBytes does. DecodePng and DecodeJpeg
 * show a failure at once, while Read puts it in the load report and throws at the end.
 */
#include "graphics/KelImageData.h"

#include "core/KelTaggedRecord.h"
#include "graphics/KelImageExtent.h"
#include "graphics/codec/KelImageLimits.h"
#include "graphics/codec/KelJpegDecoder.h"
#include "graphics/codec/KelPixelFormat.h"
#include "graphics/codec/KelPngDecoder.h"
#include "platform/KelFileIo.h"
#include "resources/strings/KelMessages.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <span>

namespace {

constexpr std::uint32_t kMsgFileNotFound = 25012;
constexpr std::uint32_t kMsgReadFailed = 25014;
constexpr std::uint32_t kMsgDecodeFailed = 25020;
constexpr std::uint32_t kMsgTooLarge = 25022;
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

// The result of one decode, kept apart from the object so that a failure leaves the earlier
// picture and its size in place. Whenever message is 0, pixels is set, and Accept relies on that.
struct KelImageData::Decoded {
    std::shared_ptr<Pixels> pixels;
    int width = 0;
    int height = 0;
    // A PNG's header, once both its queries answered.
    bool headerRead = false;
    // Stays -1 for a JPEG and for a PNG whose header could not be read.
    int colorType = -1;
    int bitDepth = -1;
    std::uint32_t message = 0; // 0 on success

    static Decoded Failed(std::uint32_t id)
    {
        Decoded d;
        d.message = id;
        return d;
    }
};

// The sizes are compared first because std::equal reads as many values from the other side as this
// one has. Width is not known here, so a 2 x 3 and a 3 x 2 picture with the same values in a row
// are equal.
bool KelImagePixels::operator==(const KelImagePixels& other) const
{
    return size() == other.size() && std::equal(begin(), end(), other.begin());
}

KelImageData::~KelImageData() = default;

// The limits are inclusive: 4096 x 2048 is exactly kMaxPixels and fits, 4096 x 2049 does not.
// Testing the sides first keeps the product small, and a negative int cast by a caller becomes a
// huge side and is refused.
bool KelImageData::FitsLargestPicture(std::uint64_t width, std::uint64_t height)
{
    return width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

void KelImageData::FreeFileBytes()
{
    m_fileBytes.clear();
    m_fileBytes.shrink_to_fit();
    // A picture made from these bytes could not be decoded again without them, so it goes too. One
    // decoded from a caller's bytes stays.
    if (m_decodesFromFileBytes) {
        m_picture.Clear();
        m_decodesFromFileBytes = false;
    }
}

int KelImageData::IdentifyFormat(const std::uint8_t* bytes, std::size_t size)
{
    // The tests below read bytes 0 to 3 and the last two, so shorter input is answered here.
    if (!bytes || size <= 4) {
        return kFormatUnknown;
    }
    // A JPEG must also end in its end marker; one with further bytes after FF D9 is reported as
    // unknown.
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
    // The old image goes before the new one is looked at, so a load that fails leaves no file
    // bytes behind.
    FreeFileBytes();
    std::ifstream file(path, std::ios::binary);
    std::error_code error;
    // This form reports through the error code instead of throwing, so a missing path ends in the
    // message below.
    const auto size = std::filesystem::file_size(path, error);
    if (!file || error) {
        ShowError(kMsgFileNotFound);
        return false;
    }
    std::vector<std::uint8_t> bytes;
    try {
        // Besides running out of memory, resize throws when the size is more than a vector can
        // hold; both exceptions derive from std::exception.
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::exception&) {
        ShowError(kMsgMemory);
        return false;
    }
    // A file that turns out shorter than its reported size makes the read fail, so a partly filled
    // buffer never reaches a decoder.
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        ShowError(kMsgReadFailed);
        return false;
    }
    file.close();
    const int format = IdentifyFormat(bytes.data(), bytes.size());
    if (format == kFormatUnknown) {
        ShowError(kMsgWrongType);
        return false;
    }
    // Decoded from the bytes the object keeps, so the picture can be decoded again once let go.
    m_fileBytes = std::move(bytes);
    const bool decoded = format == kTypePng ? DecodePng(m_fileBytes.data(), m_fileBytes.size())
                                            : DecodeJpeg(m_fileBytes.data(), m_fileBytes.size());
    if (!decoded) {
        FreeFileBytes();
        return false;
    }
    // Set last, so a failed load keeps the old name. A path ending in logo.big.png gives logo.big.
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

KelImageData::Decoded KelImageData::Decode(std::int32_t type, const std::uint8_t* bytes, std::size_t size)
{
    // This also stops a null pointer and files of four bytes or fewer before any header is parsed.
    if (IdentifyFormat(bytes, size) == kFormatUnknown) {
        return Decoded::Failed(kMsgWrongType);
    }
    const std::span<const std::uint8_t> file(bytes, size);
    // The claim is refused before any decoder allocates a picture of that size.
    const std::optional<KelImageExtent> claimed =
        type == kTypePng ? KelClaimedPngExtent(file) : KelClaimedJpegExtent(file);
    // Finding no claim is no refusal: the decoder then judges the file, and the size it reports is
    // tested again below.
    if (claimed && !FitsLargestPicture(claimed->width, claimed->height)) {
        return Decoded::Failed(kMsgTooLarge);
    }
    Decoded d;
    try {
        if (type == kTypePng) {
            if (KelPngDecoder::GetSize(bytes, size, &d.width, &d.height) != 0 ||
                KelPngDecoder::GetColorInfo(bytes, size, &d.colorType, &d.bitDepth) != 0) {
                return Decoded::Failed(kMsgDecodeFailed);
            }
            // From here on a failure returns d or copies its header fields, so the caller learns
            // the colour type and bit depth even when the pixels cannot be had.
            d.headerRead = true;
            if (!FitsLargestPicture(static_cast<std::uint64_t>(d.width),
                                    static_cast<std::uint64_t>(d.height))) {
                d.message = kMsgTooLarge;
                return d;
            }
            if (!KelImageSizeAllowed(static_cast<std::uint64_t>(d.width),
                                     static_cast<std::uint64_t>(d.height))) {
                d.message = kMsgDecodeFailed;
                return d;
            }
            const std::size_t count = static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height);
            // Cleared: translucent pixels are composited over black.
            d.pixels = std::make_shared<Pixels>(count, 0);
            int decodedWidth = 0;
            int decodedHeight = 0;
            // The buffer size is in bytes, two for each pixel: 640 x 480 is 307200 pixels and
            // 614400 bytes. The decoded size must equal the header's, because rows are later found
            // by that width.
            if (KelPngDecoder::Decode(bytes, size, reinterpret_cast<std::uint8_t*>(d.pixels->data()),
                                      count * 2, kKelPixelRgb555, &decodedWidth, &decodedHeight) != 0 ||
                decodedWidth != d.width || decodedHeight != d.height) {
                d.pixels.reset();
                d.message = kMsgDecodeFailed;
            }
            return d;
        }
        KelJpegDecoder decoder;
        if (decoder.Decode(kKelPixelRgb555, bytes, size) != 0) {
            return Decoded::Failed(kMsgDecodeFailed);
        }
        d.width = decoder.GetOutputWidth();
        d.height = decoder.GetOutputHeight();
        if (!FitsLargestPicture(static_cast<std::uint64_t>(d.width), static_cast<std::uint64_t>(d.height))) {
            return Decoded::Failed(kMsgTooLarge);
        }
        const std::size_t count = static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height);
        // The copy below reads count 16-bit values from the output, so the decoder must hold at
        // least that many bytes times two.
        if (!KelImageSizeAllowed(static_cast<std::uint64_t>(d.width), static_cast<std::uint64_t>(d.height)) ||
            !decoder.GetOutput() || decoder.GetOutputSize() < count * 2) {
            return Decoded::Failed(kMsgDecodeFailed);
        }
        d.pixels = std::make_shared<Pixels>(decoder.GetOutput16(), decoder.GetOutput16() + count);
    } catch (const std::bad_alloc&) {
        // d is declared outside the try, so what the header gave survives the failed allocation.
        // Exceptions other than bad_alloc pass on to the caller.
        Decoded failed = Decoded::Failed(kMsgMemory);
        failed.headerRead = d.headerRead;
        failed.colorType = d.colorType;
        failed.bitDepth = d.bitDepth;
        return failed;
    }
    return d;
}

std::uint32_t KelImageData::Accept(std::int32_t type, Decoded decoded, const std::uint8_t* bytes,
                                  std::size_t size)
{
    if (decoded.message != 0) {
        return decoded.message;
    }
    // Same address and same length mean the caller passed the object's own bytes. The test for
    // size keeps an empty vector from matching a null pointer.
    const bool own = size > 0 && bytes == m_fileBytes.data() && size == m_fileBytes.size();
    // Worked out before the next line moves the pixels away.
    const std::size_t pictureBytes = decoded.pixels->size() * sizeof(std::uint16_t);
    // The last argument tells the holder whether the picture can be made again from m_fileBytes.
    m_picture.Set(std::move(decoded.pixels), pictureBytes, own);
    m_decodesFromFileBytes = own;
    m_rect = {0, 0, decoded.width, decoded.height};
    m_imageType = type;
    return 0;
}

std::uint32_t KelImageData::DecodeQuietly(std::int32_t type, const std::uint8_t* bytes, std::size_t size)
{
    Decoded decoded = Decode(type, bytes, size);
    // Stored whatever Accept answers, so a PNG that is too large still reports its colour type and
    // bit depth.
    if (type == kTypePng && decoded.headerRead) {
        m_pngColorType = decoded.colorType;
        m_pngBitDepth = decoded.bitDepth;
    }
    return Accept(type, std::move(decoded), bytes, size);
}

bool KelImageData::DecodeJpeg(const std::uint8_t* bytes, std::size_t size)
{
    const std::uint32_t message = DecodeQuietly(kTypeJpeg, bytes, size);
    if (message != 0) {
        ShowError(message);
    }
    return message == 0;
}

bool KelImageData::DecodePng(const std::uint8_t* bytes, std::size_t size)
{
    const std::uint32_t message = DecodeQuietly(kTypePng, bytes, size);
    if (message != 0) {
        ShowError(message);
    }
    return message == 0;
}

// Answers the held picture if there is one, else decodes the file bytes anew, else null. The
// returned pointer keeps the pixels alive even if the budget lets them go meanwhile.
std::shared_ptr<const KelImageData::Pixels> KelImageData::AcquirePixels() const
{
    // Read takes the type from the record as it stands, so it can be a GIF or a number with no
    // decoder.
    if (m_imageType != kTypePng && m_imageType != kTypeJpeg) {
        return nullptr;
    }
    if (std::shared_ptr<const Pixels> held = m_picture.Get()) {
        return held;
    }
    if (!m_decodesFromFileBytes) {
        return nullptr;
    }
    // These bytes decoded before, with every message of their load; a failure now (memory) draws nothing.
    Decoded decoded = Decode(m_imageType, m_fileBytes.data(), m_fileBytes.size());
    // Drawing finds rows by the width in m_rect, so a picture of another size must not be handed
    // out.
    if (decoded.message != 0 || decoded.width != m_rect.Width() || decoded.height != m_rect.Height()) {
        return nullptr;
    }
    std::shared_ptr<const Pixels> pixels = std::move(decoded.pixels);
    m_picture.Set(pixels, pixels->size() * sizeof(std::uint16_t), true);
    return pixels;
}

KelImagePixels KelImageData::GetPixels() const
{
    return KelImagePixels(AcquirePixels());
}

// ---- record ----

std::uint32_t KelImageData::GetArchiveSize() const
{
    // A name of 4 characters and 1000 file bytes give 52 + 4 + 1000 = 1056.
    return kFixedSize + static_cast<std::uint32_t>(m_fileName.size()) + static_cast<std::uint32_t>(m_fileBytes.size());
}

bool KelImageData::Write(KelArchive& archive) const
{
    KelWriteRecordHeader(archive, "IMGD", 4);
    // The type has to come before the bytes, since Read chooses the decoder by m_imageType when it
    // meets them.
    KelWriteItemU32(archive, kItemType, static_cast<std::uint32_t>(m_imageType));
    KelWriteItemU32(archive, kItemNumber, static_cast<std::uint32_t>(m_number));
    KelWriteItemBytes(archive, kItemBytes, m_fileBytes);
    // The item holds a 4-byte length and then the characters, so a name of 4 characters makes an
    // item of 8 bytes.
    KelWriteItemHeader(archive, kItemName, 4 + static_cast<std::uint32_t>(m_fileName.size()));
    archive.WriteU32(static_cast<std::uint32_t>(m_fileName.size()));
    archive.Write(m_fileName.data(), m_fileName.size());
    return true;
}

bool KelImageData::Read(KelArchive& archive)
{
    FreeFileBytes();
    m_fileName.clear();
    // The record's bytes decide the picture from here on.
    m_picture.Clear();
    m_decodesFromFileBytes = false;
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
                std::uint32_t message = 0;
                if (m_imageType == kTypeGif) {
                    message = kMsgUnsupported;
                } else if (m_imageType == kTypeJpeg || m_imageType == kTypePng) {
                    // Passing m_fileBytes itself lets Accept recognise the bytes as the object's
                    // own. With a type that is neither handled here nor GIF, the bytes are kept
                    // undecoded and nothing is reported.
                    message = DecodeQuietly(m_imageType, m_fileBytes.data(), m_fileBytes.size());
                }
                if (message != 0) {
                    archive.GetLoadReport().Add(message, KelMsgIcon::Error);
                    failed = true;
                    FreeFileBytes();
                }
                break;
            }
            case kItemName: {
                const std::uint32_t length = reader.ReadU32();
                // The length comes from the record, so it is checked before ReadBytes is asked for
                // that many bytes.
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
        // Freed once more because a second bytes item could have filled m_fileBytes after the
        // first one failed.
        FreeFileBytes();
        throw KelUserException();
    }
    return true;
}

// ---- drawing ----

KelColorRef KelImageData::ReduceKey(KelColorRef key) const
{
    // The key goes through 3-3-2 and RGB555 and back, so it ends in the form the PNG's pixels are
    // compared in. A JPEG's key is taken as given and matches only pixels whose expanded colour
    // equals it exactly.
    return m_imageType == kTypePng ? Rgb555ToColor(KelRgb332ToRgb555(ColorToRgb332(key))) : key;
}

KelRect KelImageData::FitPlacement(const KelRect& rect, int wi, int hi)
{
    const int wr = rect.Width();
    const int hr = rect.Height();
    int w = wi;
    int h = hi;
    int left = rect.left + (wr - w) / 2;
    int top = rect.top + (hr - h) / 2;
    // Too large both ways, the tighter side decides. In a 100 x 50 rectangle a 300 x 100 picture
    // gets h = min(50, 33) and w = min(100, 150), so 100 x 33; a 200 x 200 one becomes 50 x 50, 25
    // in from the left.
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
        // Division rounds down, so a very flat picture can reach height 0: 1000 x 2 in a width of
        // 100. Draw then paints nothing but still reports the placement.
        w = wr;
        h = wr * hi / wi;
        left = rect.left;
        top = rect.top + (hr - h) / 2;
    }
    return {left, top, left + w, top + h};
}

void KelImageData::Draw(KelPixelCanvas& canvas, KelRect& rect, bool fit, bool transparent, KelColorRef key) const
{
    // Held in a local until the end, so the pixels outlive the loop whatever the budget does.
    // Without a picture, rect is left as it came.
    const std::shared_ptr<const Pixels> picture = AcquirePixels();
    const int wi = m_rect.Width();
    const int hi = m_rect.Height();
    if (!picture || picture->empty() || wi <= 0 || hi <= 0) {
        return;
    }
    const Pixels& pixels = *picture;
    const KelRect placement = fit ? FitPlacement(rect, wi, hi) : rect;
    const KelColorRef reduced = ReduceKey(key);
    const int w = placement.Width();
    const int h = placement.Height();
    if (w > 0 && h > 0) {
        canvas.ForEachPixel(placement, [&](int x, int y, std::uint32_t& pixel) {
            // Takes the nearest source pixel, computed in 64 bits. An offset below w gives a
            // column below wi: with wi 100 and w 50, offset 49 reads column 98.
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
    const std::shared_ptr<const Pixels> picture = AcquirePixels();
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    if (!picture || picture->empty() || width <= 0 || height <= 0) {
        return;
    }
    const Pixels& pixels = *picture;
    const KelColorRef reduced = ReduceKey(key);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const KelColorRef color =
                Rgb555ToColor(pixels[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + c]);
            if (transparent && color == reduced) {
                continue;
            }
            std::uint32_t pixel = KelColorToPixel(color);
            // The canvas row y counts in the parity but x does not: with y even the top left cell
            // keeps its colour, with y odd it is black.
            if (checker && ((y + r + c) & 1) != 0) {
                pixel = 0x000000;
            }
            const int cx = x + c * cell;
            const int cy = y + r * cell;
            if (ghost) {
                // Comes after the checker, so black cells are blended too. One canvas pixel, at
                // the cell's top left corner, stands for the whole cell and is read before the
                // cell is filled.
                pixel = BlendColor(pixel, canvas.GetPixel(cx, cy), 48);
            }
            canvas.FillRect({cx, cy, cx + cell, cy + cell}, pixel);
        }
    }
}
