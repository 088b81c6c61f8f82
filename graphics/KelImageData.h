#pragma once
// One registered image of the document: the bytes of a PNG or JPEG file exactly as they were read (the
// content file gets them unchanged), the object number (0 to 255) image events name it by, the picture
// decoded for the tool's own displays, and the title of the file it came from. The graphics track holds
// the registered images.
//
// Decoded pixels are RGB555. A JPEG keeps 5 bits per channel; a PNG keeps the 3-3-2 precision of the
// 256-colour displays, so a key colour reduced the same way matches its pixels.
//
// Every failure shows one message (error icon) and answers false; the caller then drops the object.
// Terminal limits are the callers' business; refused here is only a picture larger than any terminal
// places (kMaxPixels), by the size its header claims before anything of that size is allocated.
//
// The decoded picture is held within the picture budget (KelPictureBudget.h): once the budget lets it go,
// it is decoded again from the file bytes when next drawn or asked for.

#include "core/KelColor.h"
#include "core/KelDataObject.h"
#include "core/KelPixelCanvas.h"
#include "graphics/KelPictureBudget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The decoded picture of a registered image, row by row; it stays valid while this handle lives.
class KelImagePixels {
public:
    using value_type = std::uint16_t;
    using iterator = const std::uint16_t*;
    using const_iterator = const std::uint16_t*;

    KelImagePixels() = default;
    explicit KelImagePixels(std::shared_ptr<const std::vector<std::uint16_t>> pixels)
        : m_pixels(std::move(pixels))
    {
    }

    bool empty() const { return size() == 0; }
    std::size_t size() const { return m_pixels ? m_pixels->size() : 0; }
    const std::uint16_t* data() const { return m_pixels ? m_pixels->data() : nullptr; }
    std::uint16_t operator[](std::size_t index) const { return (*m_pixels)[index]; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    bool operator==(const KelImagePixels& other) const;

private:
    std::shared_ptr<const std::vector<std::uint16_t>> m_pixels;
};

class KelImageData : public KelDataObject {
public:
    static constexpr std::int32_t kTypeNone = 0;
    static constexpr std::int32_t kTypePng = 1;
    static constexpr std::int32_t kTypeGif = 2; // known, not supported
    static constexpr std::int32_t kTypeJpeg = 3;
    static constexpr int kFormatUnknown = 0;
    // The largest picture an image may have: over twenty times the largest display area (800 x 480) and
    // the built-in terminal's image limit (640 x 480), so only a forged header meets it. Decoded, it
    // takes 16 MiB.
    static constexpr std::uint32_t kMaxSide = 16384;
    static constexpr std::uint64_t kMaxPixels = std::uint64_t{8} << 20;
    static bool FitsLargestPicture(std::uint64_t width, std::uint64_t height);

    KelImageData() = default;
    explicit KelImageData(std::int32_t number) : m_number(number) {}
    KelImageData(const KelImageData& other) = default;
    ~KelImageData() override;

    bool Write(KelArchive& archive) const override;
    // A GIF or an undecodable image adds its message to the archive's load report and throws
    // KelUserException once the whole record has been read, so the reader of the list can drop this
    // image and read on.
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;

    std::int32_t GetImageType() const { return m_imageType; }
    const std::vector<std::uint8_t>& GetFileBytes() const { return m_fileBytes; }
    std::int32_t GetFileSize() const { return static_cast<std::int32_t>(m_fileBytes.size()); }
    std::int32_t GetNumber() const { return m_number; }
    void SetNumber(std::int32_t number) { m_number = number; }
    KelRect GetRect() const { return m_rect; }
    std::int32_t GetPngColorType() const { return m_pngColorType; }
    std::int32_t GetPngBitDepth() const { return m_pngBitDepth; }
    std::string GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    // The decoded picture of the image's type, row by row; empty before a decode. Decodes the file bytes
    // again, without a message, when the budget has let the picture go.
    KelImagePixels GetPixels() const;
    // Whether the decoded picture is in memory now.
    bool IsPictureHeld() const { return m_picture.IsHeld(); }

    // 0 unknown, 1 PNG, 3 JPEG, by the first bytes (and the last two of a JPEG).
    static int IdentifyFormat(const std::uint8_t* bytes, std::size_t size);
    // Reads and decodes an image file; its title (no folder, no extension) becomes the name.
    bool LoadFile(const std::string& path);
    // A picture larger than kMaxPixels shows 25022. Decoded from bytes other than the object's own file
    // bytes, the picture cannot be decoded again, so the budget keeps it.
    bool DecodeJpeg(const std::uint8_t* bytes, std::size_t size);
    bool DecodePng(const std::uint8_t* bytes, std::size_t size);
    // Writes the file bytes; a file that cannot be written completely is removed again.
    bool SaveFile(const std::string& path) const;

    // Where a picture of wi x hi goes in `rect` when fitted: shrunk to fit keeping its proportions,
    // never enlarged, centred.
    static KelRect FitPlacement(const KelRect& rect, int wi, int hi);
    // Draws the picture stretched over `rect`, or fitted into it; `rect` receives the placement. With
    // `transparent` the pixels of the key colour leave the canvas as it was.
    void Draw(KelPixelCanvas& canvas, KelRect& rect, bool fit, bool transparent, KelColorRef key) const;
    // Each picture pixel as a cell of cell x cell pixels at (x, y); ghost blends 48/256 of the picture
    // over the canvas, checker blacks out every other cell.
    void DrawPixels(KelPixelCanvas& canvas, int x, int y, int cell, bool transparent, KelColorRef key,
                    bool ghost, bool checker) const;

private:
    using Pixels = std::vector<std::uint16_t>;
    struct Decoded;

    // Decodes without a message; the result names the message a failure shows.
    static Decoded Decode(std::int32_t type, const std::uint8_t* bytes, std::size_t size);
    // Decodes a PNG or a JPEG into the object without a message: 0, or the message of the failure.
    std::uint32_t DecodeQuietly(std::int32_t type, const std::uint8_t* bytes, std::size_t size);
    std::uint32_t Accept(std::int32_t type, Decoded decoded, const std::uint8_t* bytes, std::size_t size);
    std::shared_ptr<const Pixels> AcquirePixels() const;
    // The key colour as the picture's pixels hold it.
    KelColorRef ReduceKey(KelColorRef key) const;
    void FreeFileBytes();

    std::int32_t m_imageType = kTypeNone;
    std::vector<std::uint8_t> m_fileBytes;
    std::int32_t m_number = -1;
    KelRect m_rect;
    std::int32_t m_pngColorType = -1;
    std::int32_t m_pngBitDepth = -1;
    std::string m_fileName;
    // The picture of the image's type; both types share it, as only one is ever shown.
    mutable KelHeldPicture<Pixels> m_picture;
    // The picture was decoded from m_fileBytes as they are, so it can be decoded again.
    bool m_decodesFromFileBytes = false;
};
