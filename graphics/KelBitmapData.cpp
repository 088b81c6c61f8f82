/*
 * Holds a monochrome bitmap as a header with packed one-bit rows, and turns it to and from files,
 * archive records, rendered text and pixels. Loaded or rendered bytes end up in m_data, and
 * BuildPicture then takes the size from their header and drops the old picture. The 32-bit picture
 * is made from the rows when something first asks for it. Since it depends on those rows, code
 * that discards them must first keep the picture, which lets a bitmap whose data was cleared still
 * be drawn.
 */
#include "graphics/KelBitmapData.h"

#include "core/KelTaggedRecord.h"
#include "core/KelTextString.h"
#include "core/font/KelDesktopFont.h"
#include "graphics/KelBitmapTextEvent.h"
#include "platform/KelFileIo.h"
#include "resources/strings/KelMessages.h"
#include "resources/strings/KelStrings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr std::uint32_t kMsgFileNotFound = 25012;
constexpr std::uint32_t kMsgWrongDataType = 27003;
constexpr std::uint32_t kMsgWriteFailed = 61704;

constexpr std::uint32_t kItemNumber = 0;
constexpr std::uint32_t kItemData = 1;
constexpr std::uint32_t kItemFileName = 2;
constexpr std::uint32_t kRecordOverhead = 40; // tag, count and the three item headers, number and name count

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

constexpr std::size_t kBmpFileHeader = 14;
constexpr std::size_t kBmpInfoHeader = 40;
// 14 + 40 + 8 = 62 bytes: both headers and a palette of two four-byte colours come before the
// pixels.
constexpr std::size_t kBmpPixelOffset = kBmpFileHeader + kBmpInfoHeader + 2 * 4;

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low half first, and PutU16 puts the low byte first, giving the little-endian order of BMP: 62
// becomes 3E 00 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// The leftmost pixel is the top bit of its byte: x = 10 is in byte 1 under the mask 0x80 >> 2 =
// 0x20. Positions past the stored bytes count as 0, which is white.
bool DataBit(const std::vector<std::uint8_t>& data, std::size_t rowBytes, int x, int y)
{
    const std::size_t at =
        KelBitmapFile::kHeaderSize + static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) / 8;
    return at < data.size() && (data[at] & (0x80 >> (x % 8))) != 0;
}

std::string LowerExtension(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// An empty file is read successfully and gives no bytes; refusing it is left to the format
// readers.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

// The extension alone, in either case, picks the reader. The stored name changes only after a
// successful load. An unreadable .bms drops the present data, while an unreadable .bmp leaves it.
bool KelBitmapData::LoadFile(const std::string& path)
{
    const std::filesystem::path file(path);
    const std::string ext = LowerExtension(file);
    if (ext != ".bmp" && ext != ".bms") {
        KelMessageBoxId(kMsgWrongDataType, KelMsgIcon::Error);
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        if (ext == ".bms") {
            ClearData();
        }
        KelMessageBoxId(kMsgFileNotFound, KelMsgIcon::Error);
        return false;
    }
    if (!(ext == ".bmp" ? LoadBmp(bytes) : LoadBms(bytes))) {
        return false;
    }
    m_fileName = file.stem().string();
    return true;
}

// Nothing of the object is replaced unless the result is good. An error without a message id fails
// silently.
bool KelBitmapData::Accept(const KelBitmapFile::Result& result)
{
    if (!result.Ok()) {
        if (const int id = KelBitmapFile::MessageId(result.error); id != 0) {
            KelMessageBoxId(static_cast<std::uint32_t>(id), KelMsgIcon::Error);
        }
        return false;
    }
    m_data = result.data;
    return BuildPicture();
}

bool KelBitmapData::LoadBmp(std::span<const std::uint8_t> file)
{
    const KelBitmapFile::Result result = KelBitmapFile::ReadBmpFile(file);
    // A file that fails in its rows leaves no data; one that fails before them leaves the old.
    if (result.error == KelBitmapFile::Error::kTruncatedRows) {
        ClearData();
    }
    return Accept(result);
}

bool KelBitmapData::LoadBms(std::span<const std::uint8_t> file)
{
    // Any failure leaves no data.
    const KelBitmapFile::Result result = KelBitmapFile::ReadBmsFile(file);
    if (!result.Ok()) {
        ClearData();
    }
    return Accept(result);
}

// The bytes are stored even when they have no readable header, and the answer is then false. In
// that case the old picture and size remain.
bool KelBitmapData::SetData(std::vector<std::uint8_t> raw)
{
    // Has to precede the move: KeepPicture may still need the old rows in m_data to draw from.
    if (!KelBitmapFile::ReadHeader(raw)) {
        KeepPicture();
    }
    m_data = std::move(raw);
    return BuildPicture();
}

void KelBitmapData::ClearData()
{
    KeepPicture();
    m_data.clear();
}

// Makes sure the picture exists, drawing it if need be, and stores it again with false where
// AcquirePicture passes true, because the rows it came from are about to go and could not give it
// a second time.
void KelBitmapData::KeepPicture()
{
    if (std::shared_ptr<const KelPixelCanvas> picture = AcquirePicture()) {
        const std::size_t bytes = m_picture.GetBytes();
        m_picture.Set(std::move(picture), bytes, false);
    }
}

// Draws nothing itself. Without a valid header both the size and the held picture stay as they
// were.
bool KelBitmapData::BuildPicture()
{
    const auto header = KelBitmapFile::ReadHeader(m_data);
    if (!header) {
        return false;
    }
    m_rect = {0, 0, header->width, header->height};
    // Built from these rows when first needed.
    m_picture.Clear();
    return true;
}

// Although const, it fills the held picture on first use. Callers get shared ownership, so their
// picture stays alive if the bitmap replaces its own meanwhile.
std::shared_ptr<const KelPixelCanvas> KelBitmapData::AcquirePicture() const
{
    if (std::shared_ptr<const KelPixelCanvas> held = m_picture.Get()) {
        return held;
    }
    // Nothing held and no header: never built, or built from rows that are gone.
    const auto header = KelBitmapFile::ReadHeader(m_data);
    if (!header) {
        return nullptr;
    }
    // Starts all white, so only the set bits need a pixel written.
    auto picture = std::make_shared<KelPixelCanvas>(header->width, header->height, kWhite);
    const std::size_t rowBytes = header->RowBytes();
    for (int y = 0; y < header->height; ++y) {
        for (int x = 0; x < header->width; ++x) {
            if (DataBit(m_data, rowBytes, x, y)) {
                picture->SetPixel(x, y, kBlack);
            }
        }
    }
    // Four bytes a pixel: 100 x 50 counts as 20000 bytes.
    const std::size_t bytes = static_cast<std::size_t>(header->width) *
                              static_cast<std::size_t>(header->height) * sizeof(std::uint32_t);
    m_picture.Set(picture, bytes, true);
    return picture;
}

const KelPixelCanvas& KelBitmapPicture::GetCanvas() const
{
    // A shared empty canvas, so that the returned reference is valid without a picture too.
    static const KelPixelCanvas kNone;
    return m_canvas ? *m_canvas : kNone;
}

// Shrinks but never enlarges, keeps the proportions and centres the result. A 200 x 100 picture in
// a 100 x 80 rectangle: h = min(80, 100 * 100 / 200) = 50 and w = min(100, 80 * 200 / 100) = 100,
// placed 15 below the top. A picture that fits keeps its own size.
KelRect KelBitmapData::FitRect(const KelRect& rect, int width, int height)
{
    const int W = rect.Width();
    const int H = rect.Height();
    int w = width;
    int h = height;
    if (width > 0 && height > 0) {
        if (W < width && H < height) {
            h = std::min(H, W * height / width);
            w = std::min(W, H * width / height);
        } else if (H < height) {
            h = H;
            w = H * width / height;
        } else if (W < width) {
            w = W;
            h = W * height / width;
        }
    }
    const int left = rect.left + (W - w) / 2;
    const int top = rect.top + (H - h) / 2;
    return {left, top, left + w, top + h};
}

// With fit, the caller's rectangle is replaced by the one fitted to the picture, even if nothing
// is drawn afterwards.
void KelBitmapData::Draw(KelPixelCanvas& canvas, KelRect& rect, bool fit) const
{
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    if (fit) {
        rect = FitRect(rect, w, h);
    }
    // Also keeps the divisions by the target's width and height below from dividing by zero.
    if (w <= 0 || h <= 0 || rect.IsEmpty()) {
        return;
    }
    const std::shared_ptr<const KelPixelCanvas> picture = AcquirePicture();
    if (!picture) {
        return;
    }
    // A copy-mode stretch: each target pixel takes the source pixel it falls on.
    const KelRect target = rect;
    const std::int64_t tw = target.Width();
    const std::int64_t th = target.Height();
    canvas.ForEachPixel(target, [&](int x, int y, std::uint32_t& pixel) {
        // Multiplied in 64 bits before dividing. A source 10 wide on a target 20 wide takes column
        // 7 * 10 / 20 = 3 for offset 7 and column 9 for the last offset, 19, so the index stays
        // below the source width.
        const int sx = static_cast<int>((x - target.left) * static_cast<std::int64_t>(w) / tw);
        const int sy = static_cast<int>((y - target.top) * static_cast<std::int64_t>(h) / th);
        pixel = picture->GetPixel(sx, sy);
    });
}

std::vector<std::uint8_t> KelBitmapData::MakeBmpFile() const
{
    const auto header = KelBitmapFile::ReadHeader(m_data);
    if (!header || header->width < 1 || header->height < 1) {
        return {};
    }
    const std::size_t rowBytes = header->RowBytes();
    // BMP rows are padded to a multiple of four bytes: 5 becomes 8.
    const std::size_t stride = (rowBytes + 3) / 4 * 4;
    const std::size_t imageSize = stride * static_cast<std::size_t>(header->height);
    std::vector<std::uint8_t> out;
    out.reserve(kBmpPixelOffset + imageSize);
    out.push_back('B');
    out.push_back('M');
    PutU32(out, static_cast<std::uint32_t>(kBmpPixelOffset + imageSize));
    PutU32(out, 0);
    PutU32(out, static_cast<std::uint32_t>(kBmpPixelOffset));
    PutU32(out, kBmpInfoHeader);
    PutU32(out, static_cast<std::uint32_t>(header->width));
    PutU32(out, static_cast<std::uint32_t>(header->height));
    // One plane and one bit a pixel, followed by 0 for no compression.
    PutU16(out, 1);
    PutU16(out, 1);
    PutU32(out, 0);
    PutU32(out, static_cast<std::uint32_t>(imageSize));
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 2);
    PutU32(out, 2);
    // Black first: a file bit 1 is white, as the screen gives a black-and-white picture out.
    PutU32(out, kBlack);
    PutU32(out, kWhite);
    // A BMP with a positive height stores its bottom row first.
    for (int y = header->height - 1; y >= 0; --y) {
        const std::size_t at = KelBitmapFile::kHeaderSize + static_cast<std::size_t>(y) * rowBytes;
        for (std::size_t i = 0; i < stride; ++i) {
            // Bytes missing from the data count as 0 and so come out inverted as white; the
            // padding bytes are written as 0.
            const std::uint8_t bits = i < rowBytes && at + i < m_data.size() ? m_data[at + i] : 0;
            out.push_back(static_cast<std::uint8_t>(i < rowBytes ? ~bits : 0));
        }
    }
    return out;
}

// Without a usable header it fails with no message and touches no file; only a failed write is
// reported.
bool KelBitmapData::ExportBmp(const std::string& path) const
{
    const std::vector<std::uint8_t> bytes = MakeBmpFile();
    if (bytes.empty()) {
        return false;
    }
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!KelFileIo::WriteFileAtomically(path, view)) {
        KelMessageBoxText(KelFormatString(kMsgWriteFailed, path.c_str()), KelMsgIcon::Error,
                          KelMsgButtons::Ok, kMsgWriteFailed);
        return false;
    }
    return true;
}

// Replaces the data with the text drawn on a bitmap of the given width and the font's line height.
// widths[i] is the extent of the first i + 1 characters together, not of one character. It is
// already filled when a size out of range makes the call fail, but left alone when the font cannot
// be created.
bool KelBitmapData::RenderText(const std::string& text, const KelDesktopFontSpec& spec, int x, int width,
                               std::vector<std::uint32_t>& widths)
{
    KelDesktopFont font;
    if (!font.Create(spec)) {
        return false;
    }
    widths.clear();
    std::u32string prefix;
    for (const std::string& ch : KelTextString(text).SplitChars()) {
        // After the loop the prefix is the whole text as code points, which is what DrawText
        // receives.
        prefix += KelCodePageToCodePoints(ch);
        widths.push_back(static_cast<std::uint32_t>(font.GetTextExtent(prefix).cx));
    }
    const int height = font.GetLineHeight();
    // Checked before the image and the row buffer are sized from these values.
    if (width < 1 || width > KelBitmapFile::kMaxSide || height < 1 || height > KelBitmapFile::kMaxSide) {
        return false;
    }
    KelMonoImage image(width, height);
    font.DrawText(prefix, image, x, 0);
    const KelBitmapFile::Header header{KelBitmapFile::kFormatRaw, width, height};
    std::vector<std::uint8_t> raw(header.RawLength(), 0);
    header.WriteTo(raw.data());
    const std::size_t rowBytes = header.RowBytes();
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            if (image.Get(col, row)) {
                // The same bit order as DataBit reads, ORed into rows that start as zeros.
                raw[KelBitmapFile::kHeaderSize + static_cast<std::size_t>(row) * rowBytes +
                    static_cast<std::size_t>(col) / 8] |= static_cast<std::uint8_t>(0x80 >> (col % 8));
            }
        }
    }
    return SetData(std::move(raw));
}

// Must match Write byte for byte: 8 for tag and count, 12 for the number, 8 plus the data, 12 plus
// the name. With 100 data bytes and a name of 5 that is 40 + 105 = 145.
std::uint32_t KelBitmapData::GetArchiveSize() const
{
    return kRecordOverhead + static_cast<std::uint32_t>(m_data.size() + m_fileName.size());
}

bool KelBitmapData::Write(KelArchive& archive) const
{
    KelWriteRecordHeader(archive, "BMPD", 3);
    KelWriteItemU32(archive, kItemNumber, static_cast<std::uint32_t>(m_number));
    KelWriteItemBytes(archive, kItemData, m_data);
    // The item's length includes the four bytes of the name's own count.
    KelWriteItemHeader(archive, kItemFileName, static_cast<std::uint32_t>(m_fileName.size() + 4));
    archive.WriteU32(static_cast<std::uint32_t>(m_fileName.size()));
    archive.Write(m_fileName.data(), m_fileName.size());
    return true;
}

bool KelBitmapData::Read(KelArchive& archive)
{
    // Keeps the old picture before the rows go, so a record refused further on, or one without
    // data, still leaves something to draw.
    ClearData();
    KelRecordReader reader(archive, "BMPD");
    while (reader.NextItem()) {
        switch (reader.GetId()) {
        case kItemNumber:
            m_number = static_cast<std::int32_t>(reader.ReadU32());
            break;
        case kItemData:
            m_data = reader.ReadRest();
            // The registered form is always raw rows: anything else is not a bitmap this program wrote.
            // These are not yet the picture's rows, so nothing of them is kept.
            if (!m_data.empty() && m_data[0] != KelBitmapFile::kFormatRaw) {
                m_data.clear();
                throw KelArchiveException(KelArchiveException::Cause::FileError,
                                          "bitmap data not in raw form");
            }
            // The header's size must be stored: a forged one would make a picture of up to 4095 x 4095
            // from a few bytes. Bytes past the rows are kept, as a raw .bms file may carry them.
            if (!m_data.empty()) {
                const auto header = KelBitmapFile::ReadHeader(m_data);
                if (!header || m_data.size() < header->RawLength()) {
                    m_data.clear();
                    KelFailIllegalFormat();
                }
            }
            if (!m_data.empty()) {
                BuildPicture();
            }
            break;
        case kItemFileName: {
            const std::uint32_t count = reader.ReadU32();
            // The count comes from the record, so it is checked before that many bytes are read.
            reader.RequireCount(count, 1);
            const std::vector<std::uint8_t> name = reader.GetArchive().ReadBytes(count);
            m_fileName.append(name.begin(), name.end());
            break;
        }
        default:
            break;
        }
    }
    return true;
}

// Takes the text and font from the event; the widths and the failures are those of the overload it
// calls.
bool KelBitmapData::RenderText(const KelBitmapTextEvent& event, int x, int width,
                               std::vector<std::uint32_t>& widths)
{
    return RenderText(event.GetTextString(), event.GetLogFont(1), x, width, widths);
}
