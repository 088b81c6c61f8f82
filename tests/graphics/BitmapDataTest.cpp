// Registered bitmaps: .bmp and .bms loading, the "BMPD" record, fit drawing, export and text rendering.
#include "GfxTestObjects.h"

#include "TestImages.h"
#include "core/KelEdition.h"
#include "core/font/KelDesktopFont.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelImageData.h"
#include "resources/strings/KelMessages.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelPrivateMount.h"
#include "tests/support/KelTempDir.h"

#include "tests/support/KelReadShowingReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

namespace {

// A 1-bit .bmp with the given palette and rows (top row first, each ceil(width / 8) bytes).
std::vector<std::uint8_t> MakeBmp(int width, int height, std::uint32_t colour0, std::uint32_t colour1,
                                  const std::vector<std::vector<std::uint8_t>>& rows, int bits = 1,
                                  int compression = 0)
{
    // Rows in a .bmp are padded to a multiple of four bytes. A width of 9 needs 2 bytes and takes
    // 4; a width of 0 gives a stride of 0.
    const std::size_t stride = ((static_cast<std::size_t>(width) + 7) / 8 + 3) / 4 * 4;
    Bytes b;
    // The pixel data starts at 62: a 14-byte file header, 40 bytes of picture header and two
    // palette entries of 4 bytes each.
    b.U8('B').U8('M').U32(static_cast<std::uint32_t>(62 + stride * rows.size())).U32(0).U32(62);
    b.U32(40).U32(static_cast<std::uint32_t>(width)).U32(static_cast<std::uint32_t>(height)).U16(1);
    // Bit depth and compression only go into the header, while the rows stay 1-bit and
    // uncompressed. That is enough to build files that a reader has to refuse by their header.
    b.U16(static_cast<std::uint16_t>(bits)).U32(static_cast<std::uint32_t>(compression)).U32(0).U32(0).U32(0);
    b.U32(2).U32(2).U32(colour0).U32(colour1);
    // A .bmp with a positive height stores its bottom row first, so the rows are written from last
    // to first. Testing k before the decrement also ends the loop correctly when there are no
    // rows.
    for (std::size_t k = rows.size(); k-- > 0;) {
        std::vector<std::uint8_t> row = rows[k];
        row.resize(stride, 0);
        b.Append(row);
    }
    return b.data;
}

// Skips the four header bytes: a format byte, then width and height packed as 12 bits each. For
// example 0x01, 0x00, 0x3F is 16 x 63.
std::vector<std::uint8_t> Rows(const KelBitmapData& bitmap)
{
    return {bitmap.GetBytes().begin() + 4, bitmap.GetBytes().end()};
}

std::string TempPath(const std::string& name)
{
    // The process id keeps test runs that happen at the same time from using each other's files.
    return (std::filesystem::temp_directory_path() / ("vosk_bmp_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // The stream is a temporary that is closed at the end of the statement, so the bytes are in
    // the file before a test loads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(BitmapData, PaletteOrderDoesNotChangeTheBits)
{
    KelMessageRecorder messages;
    const std::vector<std::vector<std::uint8_t>> rows = {{0xF0}, {0x0F}};
    KelBitmapData blackFirst;
    KelBitmapData whiteFirst;
    // With white first, file bit 1 is the darker colour: the same picture has inverted file bits.
    ASSERT_TRUE(blackFirst.LoadBmp(MakeBmp(8, 2, 0x000000, 0xFFFFFF, {{0x0F}, {0xF0}})));
    ASSERT_TRUE(whiteFirst.LoadBmp(MakeBmp(8, 2, 0xFFFFFF, 0x000000, rows)));
    EXPECT_EQ(Rows(blackFirst), Rows(whiteFirst));
    // In the stored form a set bit means the darker colour. The black-first file has 0x0F in its
    // top row with black as bit 0, so the row is inverted to 0xF0; the white-first file already
    // has 0xF0 there and is kept.
    EXPECT_EQ(Rows(blackFirst), (std::vector<std::uint8_t>{0xF0, 0x0F}));
    EXPECT_EQ(blackFirst.GetPicture().GetPixel(0, 0), 0x000000u);
    EXPECT_EQ(blackFirst.GetPicture().GetPixel(0, 1), 0xFFFFFFu);
    // Two equal entries: file bit 0 is the set bit.
    KelBitmapData equal;
    ASSERT_TRUE(equal.LoadBmp(MakeBmp(8, 1, 0x808080, 0x808080, {{0x0F}})));
    EXPECT_EQ(Rows(equal), (std::vector<std::uint8_t>{0xF0}));
    EXPECT_TRUE(messages.Ids().empty());
}

TEST(BitmapData, RowBytesFollowTheWidth)
{
    const struct {
        int width;
        std::size_t rowBytes;
    } cases[] = {{1, 1}, {8, 1}, {9, 2}, {17, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        KelBitmapData bitmap;
        ASSERT_TRUE(bitmap.LoadBmp(MakeBmp(c.width, 3, 0, 0xFFFFFF, {{0}, {0}, {0}})));
        // Stored rows are rounded up to whole bytes but not padded to four as in the file. A width
        // of 9 gives 4 + 3 x 2 = 10 bytes, although each file row takes 4.
        EXPECT_EQ(bitmap.GetBytes().size(), 4 + 3 * c.rowBytes);
        EXPECT_EQ(bitmap.GetRect(), (KelRect{0, 0, c.width, 3}));
    }
    // The bits after the last pixel of a row are cleared even when the file sets them.
    KelBitmapData nine;
    ASSERT_TRUE(nine.LoadBmp(MakeBmp(9, 1, 0xFFFFFF, 0, {{0xFF, 0xFF}})));
    // Nine pixels use one whole byte and the top bit of the next, so the second 0xFF is masked to
    // 0x80. White is the first palette entry here, so no inversion is involved.
    EXPECT_EQ(Rows(nine), (std::vector<std::uint8_t>{0xFF, 0x80}));
}

TEST(BitmapData, RefusedBmpFilesShowTheirMessage)
{
    auto notBm = MakeBmp(8, 1, 0, 0xFFFFFF, {{0}});
    notBm[0] = 'X';
    // An intact file despite its name. It is only used cut short: after 20 bytes, inside the
    // picture header, and one byte before the end, inside the padded row.
    auto negative = MakeBmp(8, 1, 0, 0xFFFFFF, {{0}});
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        // An empty list means that the load fails without a message, as it does for the two files
        // that are cut short. The width of 4096 is refused because 4095 is the largest value that
        // fits the 12-bit field of the stored header.
        std::vector<std::uint32_t> ids;
    } cases[] = {
        {"not BM", notBm, {25026}},
        {"four bits", MakeBmp(8, 1, 0, 0xFFFFFF, {{0}}, 4), {25025}},
        {"compressed", MakeBmp(8, 1, 0, 0xFFFFFF, {{0}}, 1, 1), {25006}},
        {"width 4096", MakeBmp(4096, 1, 0, 0xFFFFFF, {std::vector<std::uint8_t>(512)}), {25025}},
        {"width 0", MakeBmp(0, 1, 0, 0xFFFFFF, {{}}), {25025}},
        {"height 0", MakeBmp(8, 0, 0, 0xFFFFFF, {}), {25025}},
        {"short header", std::vector<std::uint8_t>(negative.begin(), negative.begin() + 20), {}},
        {"short rows", std::vector<std::uint8_t>(negative.begin(), negative.end() - 1), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KelMessageRecorder messages;
        // The number and name are set beforehand to show that a refused file leaves both as they
        // were.
        KelBitmapData bitmap(3);
        bitmap.SetFileName("old");
        EXPECT_FALSE(bitmap.LoadBmp(c.file));
        EXPECT_EQ(messages.Ids(), c.ids);
        EXPECT_EQ(bitmap.GetNumber(), 3);
        EXPECT_EQ(bitmap.GetFileName(), "old");
    }
}

TEST(BitmapData, NegativeHeightIsReadTopRowFirst)
{
    auto file = MakeBmp(8, 2, 0, 0xFFFFFF, {{0x0F}, {0xF0}});
    const std::int32_t minusTwo = -2;
    // The height is at offset 22: 14 bytes of file header, then the header size and the width at 4
    // bytes each. Only the sign changes the row order; the reported rectangle still has a height
    // of 2.
    std::memcpy(file.data() + 22, &minusTwo, 4);
    KelBitmapData bitmap;
    ASSERT_TRUE(bitmap.LoadBmp(file));
    // The file holds the rows 0xF0, 0x0F (black-first palette: bit 0 set); stored top first, they stay in
    // that order instead of being turned upside down.
    EXPECT_EQ(Rows(bitmap), (std::vector<std::uint8_t>{0x0F, 0xF0}));
    EXPECT_EQ(bitmap.GetRect(), (KelRect{0, 0, 8, 2}));
}

TEST(BitmapData, LoadFileChoosesTheReaderByExtension)
{
    KelMessageRecorder messages;
    // The extensions are in mixed case on purpose, since the choice of reader must not depend on
    // case.
    const std::string bmp = TempPath("Logo.BMP");
    const std::string gif = TempPath("anim.gif");
    const std::string bms = TempPath("coded.Bms");
    WriteFile(bmp, MakeBmp(8, 1, 0, 0xFFFFFF, {{0x3C}}));
    WriteFile(gif, {'G', 'I', 'F', '8', '9', 'a'});
    // Format 1: one repeat packet of three 0xAA bytes for a 24 x 1 picture.
    WriteFile(bms, {1, 0x01, 0x80, 0x01, 0xFE, 0xAA});

    KelBitmapData bitmap;
    ASSERT_TRUE(bitmap.LoadFile(bmp));
    EXPECT_EQ(bitmap.GetFileName(), std::filesystem::path(bmp).stem().string());
    EXPECT_FALSE(bitmap.LoadFile(gif));
    EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{27003}));
    ASSERT_TRUE(bitmap.LoadFile(bms));
    // Kept in raw form, and the record reads back as such.
    EXPECT_EQ(bitmap.GetBytes(), (std::vector<std::uint8_t>{0, 0x01, 0x80, 0x01, 0xAA, 0xAA, 0xAA}));
    KelArchive in(WriteObject(bitmap));
    KelBitmapData back;
    EXPECT_TRUE(back.Read(in));
    EXPECT_EQ(back.GetBytes(), bitmap.GetBytes());
    // Drops the 27003 from the .gif, so that the next comparison sees only the message for the
    // missing file.
    messages.Clear();
    EXPECT_FALSE(bitmap.LoadFile(TempPath("missing.bmp")));
    EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25012}));
    for (const auto& path : {bmp, gif, bms}) {
        std::remove(path.c_str());
    }
}

TEST(BitmapData, ShortBmsIsRefusedAndLeavesNoData)
{
    KelMessageRecorder messages;
    KelBitmapData bitmap;
    // A valid 8 x 2 picture goes in first, so that the length of 0 at the end shows that the
    // failed load removed existing data.
    ASSERT_TRUE(bitmap.LoadBms(std::vector<std::uint8_t>{0, 0x00, 0x80, 0x02, 0xFF, 0x00}));
    // 16 x 2 needs four row bytes; two are there.
    EXPECT_FALSE(bitmap.LoadBms(std::vector<std::uint8_t>{0, 0x01, 0x00, 0x02, 0xFF, 0x00}));
    EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25014}));
    EXPECT_EQ(bitmap.GetLength(), 0);
}

TEST(BitmapData, RecordSizeAndRoundTrip)
{
    KelBitmapData bitmap(7);
    std::vector<std::uint8_t> raw(130, 0x55);
    raw[0] = 0;
    raw[1] = 0x01; // 16 x 63: 4 + 63 x 2 = 130
    raw[2] = 0x00;
    raw[3] = 63;
    ASSERT_TRUE(bitmap.SetData(raw));
    bitmap.SetFileName("logo");
    // The 174 bytes are tag and item count (8), the number item (12), the data item (8 + 130) and
    // the name item (8 for id and size, 4 for the character count, 4 for "logo").
    EXPECT_EQ(bitmap.GetArchiveSize(), 174u);
    const std::vector<std::uint8_t> bytes = WriteObject(bitmap);
    EXPECT_EQ(bytes.size(), 174u);
    KelArchive in(bytes);
    KelBitmapData back;
    EXPECT_TRUE(back.Read(in));
    EXPECT_EQ(back.GetNumber(), 7);
    EXPECT_EQ(back.GetBytes(), raw);
    EXPECT_EQ(back.GetFileName(), "logo");
    EXPECT_EQ(back.GetRect(), (KelRect{0, 0, 16, 63}));
    EXPECT_EQ(back.GetPicture(), bitmap.GetPicture());
}

TEST(BitmapData, RecordReaderChecksWhatItReads)
{
    const std::vector<std::uint8_t> data = {0, 0x00, 0x80, 0x01, 0x80};
    // Item 5 is unknown to the reader and sits between the number and the data. It has to be
    // skipped by its stored size of 12, or the data item after it would be read from the wrong
    // place.
    const Bytes withUnknown = Bytes()
                                  .Tag("BMPD")
                                  .U32(4)
                                  .Item32(0, 9)
                                  .U32(5)
                                  .U32(12)
                                  .U32(1)
                                  .U32(2)
                                  .U32(3)
                                  .U32(1)
                                  .U32(5)
                                  .Append(data)
                                  .U32(2)
                                  .U32(6)
                                  .U32(2)
                                  .U8('a')
                                  .U8('b');
    KelArchive in(withUnknown.data);
    KelBitmapData bitmap;
    ASSERT_TRUE(bitmap.Read(in));
    EXPECT_EQ(bitmap.GetNumber(), 9);
    EXPECT_EQ(bitmap.GetBytes(), data);
    EXPECT_EQ(bitmap.GetFileName(), "ab");
    EXPECT_EQ(in.GetBytesLeft(), 0u);

    // Each record breaks one rule: a size of 100 with 4 bytes following, a character count of 50
    // in an item of 6 bytes, or a header that needs 512 x 4095 row bytes when one is there. Sizes
    // must be checked against what is really present before they are used.
    const struct {
        const char* name;
        Bytes record;
        bool userException; // else the archive exception
    } failures[] = {
        {"wrong tag", Bytes().Tag("BMPX").U32(0), true},
        {"data past the end", Bytes().Tag("BMPD").U32(1).U32(1).U32(100).U32(0), true},
        {"name count past its item", Bytes().Tag("BMPD").U32(1).U32(2).U32(6).U32(50).U8('a').U8('b'), true},
        {"coded data", Bytes().Tag("BMPD").U32(1).U32(1).U32(5).U8(1).U8(0).U8(0x80).U8(1).U8(0), false},
        // 4095 x 4095 claimed, one row byte stored.
        {"rows shorter than the header claims",
         Bytes().Tag("BMPD").U32(1).U32(1).U32(5).U8(0).U8(0xFF).U8(0xFF).U8(0xFF).U8(0), true},
        {"no whole header", Bytes().Tag("BMPD").U32(1).U32(1).U32(2).U8(0).U8(0x10), true},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        KelMessageRecorder messages;
        KelArchive bad(f.record.data);
        KelBitmapData target;
        if (f.userException) {
            // The wrapper lets the exception through and also has its report shown, which is how
            // message 25010 reaches the recorder. The coded record below is read without the
            // wrapper and throws the archive's own exception type.
            EXPECT_THROW(KelReadShowingReport(bad, [&] { target.Read(bad); }), KelUserException);
            EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25010}));
        } else {
            EXPECT_THROW(target.Read(bad), KelArchiveException);
            EXPECT_EQ(target.GetLength(), 0);
        }
    }
}

TEST(BitmapData, FitDrawing)
{
    // A picture is shrunk to fit with its proportions kept, never enlarged, and then centred. 60 x
    // 20 in a 40 x 40 area becomes 40 x 13, rounded down from 13.3, with its top at (40 - 13) / 2
    // = 13. The 20 x 10 picture keeps its size and is only centred.
    const struct {
        int w, h;
        KelRect rect;
        KelRect expected;
    } cases[] = {
        {100, 50, {0, 0, 40, 40}, {0, 10, 40, 30}},    {20, 10, {0, 0, 40, 40}, {10, 15, 30, 25}},
        {50, 100, {10, 10, 50, 50}, {20, 10, 40, 50}}, {60, 20, {0, 0, 40, 40}, {0, 13, 40, 26}},
        {20, 60, {0, 0, 40, 40}, {13, 0, 26, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(KelBitmapData::FitRect(c.rect, c.w, c.h), c.expected);
    }
    // Drawn: a black 100 x 50 picture lands only inside its fitted rectangle.
    const KelBitmapFile::Header header{0, 100, 50};
    std::vector<std::uint8_t> raw(header.RawLength(), 0xFF);
    // Written after the fill, because the header takes the place of the first four 0xFF bytes.
    header.WriteTo(raw.data());
    KelBitmapData bitmap;
    ASSERT_TRUE(bitmap.SetData(raw));
    KelPixelCanvas canvas(40, 40, 0x123456);
    // Not const, because Draw replaces it with the fitted rectangle. Right and bottom are
    // exclusive, so row 29 is the last black one and row 30 keeps the background.
    KelRect rect{0, 0, 40, 40};
    bitmap.Draw(canvas, rect, true);
    EXPECT_EQ(rect, (KelRect{0, 10, 40, 30}));
    EXPECT_EQ(canvas.GetPixel(0, 9), 0x123456u);
    EXPECT_EQ(canvas.GetPixel(0, 10), 0x000000u);
    EXPECT_EQ(canvas.GetPixel(39, 29), 0x000000u);
    EXPECT_EQ(canvas.GetPixel(39, 30), 0x123456u);
}

TEST(BitmapData, ExportWritesABmpThatLoadsBack)
{
    KelBitmapData bitmap;
    ASSERT_TRUE(
        bitmap.LoadBms(std::vector<std::uint8_t>{0, 0x00, 0xA0, 0x03, 0xA5, 0x80, 0x5A, 0x00, 0xFF, 0x80}));
    const std::string path = TempPath("export.bmp");
    ASSERT_TRUE(bitmap.ExportBmp(path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    ASSERT_GE(file.size(), 62u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(ReadU32At(file, 2), file.size());
    EXPECT_EQ(ReadU32At(file, 10), 62u);
    // The picture is 10 x 3. Its 2-byte rows are padded to 4 in the file, which gives 74 bytes in
    // total.
    EXPECT_EQ(file.size(), 62u + 3 * 4);
    KelBitmapData back;
    ASSERT_TRUE(back.LoadFile(path));
    // Equal bytes mean that row order, bit meaning and the dropped padding all survive the way out
    // and back.
    EXPECT_EQ(back.GetBytes(), bitmap.GetBytes());

    // An ordinary image viewer's reader takes it too.
    if (std::system("command -v identify >/dev/null 2>&1") == 0) {
        const std::string command = "identify -format '%w %h %m' '" + path + "' 2>&1";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char line[128] = {};
        const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
        ::pclose(pipe);
        ASSERT_TRUE(got);
        // Only the start is compared, so a longer format name after "BMP" is accepted too.
        EXPECT_EQ(std::string(line).substr(0, 8), "10 3 BMP");
    } else {
        // A missing tool counts as a failure, so this check cannot drop out unnoticed.
        ADD_FAILURE() << "ImageMagick's identify is not installed";
    }
    std::remove(path.c_str());

    KelMessageRecorder messages;
    EXPECT_FALSE(bitmap.ExportBmp("/nonexistent-folder/x.bmp"));
    EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{61704}));
}

TEST(BitmapData, ExportsOnAFullDiskKeepTheExistingFile)
{
    // Both files are larger than the page the old file holds, so writing in place cannot fit either.
    std::vector<std::uint8_t> bms = {0, 0x10, 0x00, 0xC8}; // 256 x 200
    bms.resize(4 + 32 * 200, 0x5A);
    KelBitmapData bitmap;
    ASSERT_TRUE(bitmap.LoadBms(bms));
    KelTempDir dir;
    TestPng png;
    png.width = 128;
    png.height = 128;
    // Pseudo-random pixels hardly compress, which keeps the encoded file large; an even picture
    // would shrink to very little. The fixed seed gives the same picture on every run.
    std::uint32_t noise = 12345;
    for (int i = 0; i < png.width * png.height; ++i) {
        noise = noise * 1103515245u + 12345u;
        png.rows.push_back(static_cast<std::uint8_t>(noise >> 24));
    }
    const std::vector<std::uint8_t> pngBytes = EncodePng(png);
    KelTempDir::WriteBytes(dir / "logo.png", std::string(pngBytes.begin(), pngBytes.end()));
    KelImageData image;
    ASSERT_TRUE(image.LoadFile(dir / "logo.png"));

    const struct {
        const char* what;
        std::function<bool(const std::string&)> write;
    } writers[] = {
        {"bitmap export", [&](const std::string& path) { return bitmap.ExportBmp(path); }},
        {"image file", [&](const std::string& path) { return image.SaveFile(path); }},
    };
    const std::string folder = dir / "small";
    std::filesystem::create_directories(folder);
    KelPrivateMount::Run(folder, 64 * 1024, [&] {
        const std::string path = folder + "/existing";
        // The old file must be written before the folder is filled, since there is no room for it
        // afterwards.
        KelTempDir::WriteBytes(path, "previous");
        KelPrivateMount::Fill(folder);
        for (const auto& writer : writers) {
            SCOPED_TRACE(writer.what);
            KelMessageRecorder messages;
            EXPECT_FALSE(writer.write(path));
            EXPECT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(KelTempDir::ReadBytes(path), "previous");
            // Besides the old content being intact, no partly written file may remain next to it.
            EXPECT_EQ(KelTempDir::Names(folder), (std::vector<std::string>{"existing", "filler"}));
        }
    });
}

TEST(BitmapData, RenderedJapaneseTextIsCrispAndMeasured)
{
    KelEditionScope edition(kKelEditionArvo);
    // "日本" in Shift-JIS, then an ASCII letter.
    const std::string text = "\x93\xFA\x96\x7B"
                             "A";
    KelDesktopFontSpec spec;
    spec.faceName = "Noto Sans CJK JP";
    spec.height = 16;
    spec.charSet = 128;
    KelBitmapData bitmap(4);
    std::vector<std::uint32_t> widths;
    const int x = 5;
    ASSERT_TRUE(bitmap.RenderText(text, spec, x, 120, widths));

    // There is one entry per character, not per byte: five bytes give three widths. They are
    // running totals, so the second full-width character ends at 16 + 16 = 32.
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_EQ(widths[0], 16u); // a full-width character advances one em
    EXPECT_EQ(widths[1], 32u);
    EXPECT_GT(widths[2], widths[1]);
    const KelRect rect = bitmap.GetRect();
    EXPECT_EQ(rect.Width(), 120);
    KelDesktopFont font;
    ASSERT_TRUE(font.Create(spec));
    EXPECT_EQ(rect.Height(), font.GetLineHeight());
    // Ink only between x and x + the measured width, and only black or white.
    int ink = 0;
    for (int py = 0; py < rect.Height(); ++py) {
        for (int px = 0; px < rect.Width(); ++px) {
            const std::uint32_t pixel = bitmap.GetPicture().GetPixel(px, py);
            ASSERT_TRUE(pixel == 0 || pixel == 0xFFFFFF);
            if (pixel == 0) {
                ++ink;
                EXPECT_GE(px, x);
                EXPECT_LT(px, x + static_cast<int>(widths.back()));
            }
        }
    }
    // A blank bitmap would pass every check in the loop, so a minimum of ink is needed to show
    // that text was drawn at all.
    EXPECT_GT(ink, 40);
}
