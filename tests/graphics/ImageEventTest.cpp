// Registered images and the image and image tile events: identification, loading, decoding, the
// "IMGD" record with its refusals, fitting and pixel drawing, and the events' records, descriptions and
// tiles.

#include "VisibleEventFixture.h"

#include "ImageRecords.h"
#include "PictureClaims.h"
#include "TestImages.h"
#include "core/KelTaggedRecord.h"
#include "graphics/KelImageEvent.h"
#include "resources/strings/KelMessages.h"

#include <png.h>

#include "tests/support/KelReadShowingReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Makes an event of the given type and puts it in the fixture's block. The plain pointer is taken
// before release() empties the unique_ptr, so the caller can go on using the event after the
// insert.
template <class Event> Event* AddTo(VisibleFixture& f)
{
    auto event = std::make_unique<Event>(&f.doc.root, f.doc.block);
    Event* raw = event.get();
    f.doc.block->InsertEventSorted(event.release(), false, false);
    return raw;
}

} // namespace

// The four-byte case carries both JPEG markers and is still refused, so length counts as well as
// content. A JPEG needs its closing FF D9, while a PNG is known by its opening bytes alone. A GIF
// yields 0 here, although a record may name type 2 for one.
TEST(ImageData, IdentifiesByTheFirstAndLastBytes)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int format;
    } cases[] = {
        {"four bytes", {0xFF, 0xD8, 0xFF, 0xD9}, 0},
        {"jpeg", {0xFF, 0xD8, 0, 0xFF, 0xD9}, 3},
        {"jpeg without its end", {0xFF, 0xD8, 0, 0, 0}, 0},
        {"png", {0x89, 'P', 'N', 'G', 0}, 1},
        {"gif", {'G', 'I', 'F', '8', '9'}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KelImageData::IdentifyFormat(c.bytes.data(), c.bytes.size()), c.format);
    }
}

TEST(ImageData, LoadsFilesByTheirTitleAndShowsOneMessagePerFailure)
{
    const auto folder = std::filesystem::temp_directory_path() / "vosk_image_data_test";
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> png = SolidPng(3, 2, 10, 20, 30);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadFile opens the file.
    std::ofstream((folder / "logo.png").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream((folder / "tiny.png").string(), std::ios::binary).write("abcd", 4);

    KelMessageRecorder messages;
    KelImageData image;
    ASSERT_TRUE(image.LoadFile((folder / "logo.png").string()));
    EXPECT_EQ(image.GetFileName(), "logo");
    EXPECT_EQ(image.GetImageType(), KelImageData::kTypePng);
    EXPECT_EQ(image.GetRect(), (KelRect{0, 0, 3, 2}));
    EXPECT_EQ(image.GetFileBytes(), png);
    EXPECT_TRUE(messages.Ids().empty());

    // Two different failures, each with its own message: four bytes are too few to identify
    // (25037), and a missing file cannot be opened (25012). The recorder sees them in call order.
    EXPECT_FALSE(KelImageData().LoadFile((folder / "tiny.png").string()));
    EXPECT_FALSE(KelImageData().LoadFile((folder / "missing.png").string()));
    EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25037, 25012}));
    std::filesystem::remove_all(folder);
}

TEST(ImageData, RecordRoundTripsAndRefusalsReadToTheRecordsEnd)
{
    KelMessageRecorder messages;
    auto image = DecodedPng(3, 4, 2);
    image->SetFileName("logo");
    const std::vector<std::uint8_t> bytes = WriteObject(*image);
    EXPECT_EQ(bytes.size(), image->GetArchiveSize());
    // The expected record can be built by ImageRecord because that helper writes image number 3,
    // the same number given to DecodedPng above.
    EXPECT_EQ(bytes, ImageRecord(1, image->GetFileBytes(), "logo").data);
    KelArchive archive(bytes);
    KelImageData back;
    back.Read(archive);
    EXPECT_TRUE(messages.Ids().empty());
    EXPECT_EQ(back.GetNumber(), 3);
    EXPECT_EQ(back.GetFileName(), "logo");
    EXPECT_EQ(back.GetPixels(), image->GetPixels());
    EXPECT_EQ(back.GetPngColorType(), PNG_COLOR_TYPE_RGB);

    const struct {
        const char* name;
        std::uint32_t type;
        std::vector<std::uint8_t> file;
        std::uint32_t message;
    } refused[] = {
        {"gif", 2, {'G', 'I', 'F', '8', '9', 'a'}, 25036},
        {"broken png", 1, {0x89, 'P', 'N', 'G', 1, 2, 3}, 25020},
        {"png larger than any terminal places", 1, PngClaiming(8193, 1024), 25022},
        {"jpeg wider than any terminal places", 3, JpegClaiming(16385, 1), 25022},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        // The tag after the record stands for whatever follows in a document. Exactly its 4 bytes
        // must remain after the exception, which shows that the refused record was consumed to its
        // end and that reading could go on at the right place.
        Bytes two = ImageRecord(c.type, c.file, "bad");
        two.Tag("NEXT");
        KelArchive in(two.data);
        KelImageData refusedImage;
        EXPECT_THROW(KelReadShowingReport(in, [&] { refusedImage.Read(in); }), KelUserException);
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{c.message});
        EXPECT_EQ(in.GetBytesLeft(), 4u);
        EXPECT_TRUE(refusedImage.GetFileBytes().empty());
    }

    // A length past the record's bytes ends the load as a broken file.
    messages.Clear();
    Bytes lying;
    // One item with id 3, the name: its size of 8 covers the length field and four bytes of text,
    // yet the length claims 1000.
    lying.Tag("IMGD").U32(1).U32(3).U32(8).U32(1000).U32(0);
    KelArchive in(lying.data);
    EXPECT_THROW(KelReadShowingReport(in, [&] { KelImageData().Read(in); }), KelUserException);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});

    // An unknown item is skipped by its size.
    Bytes extra = ImageRecord(1, image->GetFileBytes(), "x");
    // Byte 4 is the low byte of the item count that follows the tag. Raising it from 4 to 5 makes
    // the reader expect the item with the unknown id 9 appended next.
    extra.data[4] = 5;
    extra.Item32(9, 0);
    KelArchive withExtra(extra.data);
    KelImageData skipped;
    EXPECT_TRUE(skipped.Read(withExtra));
    EXPECT_EQ(withExtra.GetBytesLeft(), 0u);
}

// The picture's colour 12 34 56 reaches the canvas as 0x002152, so decoded pixels do not keep the
// full colour. Later tests look for the same value.
TEST(ImageData, PngPixelsAndKeyShareTheReducedPrecision)
{
    auto image = DecodedPng(0, 2, 1);
    KelPixelCanvas canvas(4, 4, 0xABCDEF);
    image->DrawPixels(canvas, 0, 0, 1, false, 0, false, false);
    EXPECT_EQ(canvas.GetPixel(0, 0), 0x002152u);
    KelPixelCanvas keyed(4, 4, 0xABCDEF);
    // The key is given in full precision, yet it matches the reduced pixels and leaves the
    // background showing. Reducing the pixels but not the key would make keyed areas opaque.
    image->DrawPixels(keyed, 0, 0, 1, true, KelMakeColor(0x12, 0x34, 0x56), false, false);
    EXPECT_EQ(keyed.GetPixel(0, 0), 0xABCDEFu);
    KelPixelCanvas zoomed(8, 8, 0);
    // At zoom 3 the 2 by 1 picture placed at (2, 2) covers x 2 to 7 and y 2 to 4, so (7, 4) is its
    // last pixel and (1, 4) lies just outside.
    image->DrawPixels(zoomed, 2, 2, 3, false, 0, false, false);
    EXPECT_EQ(zoomed.GetPixel(7, 4), 0x002152u);
    EXPECT_EQ(zoomed.GetPixel(1, 4), 0u);
}

// Pictures shrink to fit with their proportions kept and are centred, but never grow in these
// cases: 20 by 20 keeps its size with a margin of 10. For 30 by 80 the height halves to 40 and the
// width to 15; the spare 25 splits into 12 on the left, rounded down, and 13 on the right.
TEST(ImageData, FitPlacement)
{
    const struct {
        int wi, hi;
        KelRect placement;
    } cases[] = {
        {100, 50, {0, 10, 40, 30}},
        {20, 20, {10, 10, 30, 30}},
        {30, 80, {12, 0, 27, 40}},
        {200, 100, {0, 10, 40, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wi);
        EXPECT_EQ(KelImageData::FitPlacement({0, 0, 40, 40}, c.wi, c.hi), c.placement);
    }
}

TEST(ImageEvent, RecordsDescriptionsAndNumber)
{
    VisibleFixture f;
    f.environment.AddImage(DecodedPng(3, 30, 10)).SetFileName("logo");
    KelImageEvent* image = AddTo<KelImageEvent>(f);
    KelImageTileEvent* tile = AddTo<KelImageTileEvent>(f);
    std::string text;
    image->GetShortDescription(text);
    EXPECT_EQ(text, "NO IMAGE");
    // Adding the image and the events may already have marked the document, so the flag is cleared
    // to show that setting the number marks it by itself.
    f.doc.root.document.Clear();
    image->SetImageNumber(3, false);
    EXPECT_TRUE(f.doc.root.document.m_modified);
    // No image 4 is registered, so the tile's descriptions show the number without a name.
    tile->SetImageNumber(4, false);
    const struct {
        const KelImageEvent* event;
        std::string description;
        std::string shortDescription;
    } cases[] = {{image, "Image: 3: logo", " 3: logo"}, {tile, "Image Tile:4", " 4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        c.event->GetDescription(text);
        EXPECT_EQ(text, c.description);
        c.event->GetShortDescription(text);
        EXPECT_EQ(text, c.shortDescription);
    }
    // An event flagged as new describes itself by number alone and draws nothing, even though
    // image 3 is registered and decoded.
    image->SetNewObject(true);
    image->GetDescription(text);
    EXPECT_EQ(text, "Image: 3");
    KelPixelCanvas canvas(60, 60, 0);
    image->Draw(canvas, 1, {60, 60}, {0, 0, 60, 60}, 1);
    EXPECT_EQ(canvas.GetPixel(0, 0), 0u);

    const std::vector<std::uint8_t> imageBytes = WriteObject(*image);
    const std::vector<std::uint8_t> tileBytes = WriteObject(*tile);
    EXPECT_EQ(imageBytes.size(), image->GetArchiveSize());
    // A tile event writes the image event's whole record and then its own tag with an item count
    // of 0, 4 + 4 bytes.
    EXPECT_EQ(tileBytes.size(), imageBytes.size() + 8);
    Bytes imge;
    // Tag, count and one item of id, size and value make 4 + 4 + 12 = 20 bytes, the tail compared
    // below.
    imge.Tag("IMGE").U32(1).Item32(0, 3);
    EXPECT_EQ(std::vector<std::uint8_t>(imageBytes.end() - 20, imageBytes.end()), imge.data);
    Bytes imte;
    imte.Tag("IMTE").U32(0);
    EXPECT_EQ(std::vector<std::uint8_t>(tileBytes.end() - 8, tileBytes.end()), imte.data);
    KelArchive archive(tileBytes);
    KelImageTileEvent back(&f.doc.root, nullptr);
    back.Read(archive);
    EXPECT_EQ(back.GetImageNumber(), 4);
    EXPECT_EQ(archive.GetBytesLeft(), 0u);

    std::string line;
    image->GetCsvLine(line, 1, 2);
    EXPECT_EQ(line, "\"1\",\"2\",\"0\",\"3000\",\"3\"");
    // A false result does not mean the event was left alone: the number 5, which no image has, and
    // the time 10 are both taken over. The result is true for the last line, whose number and name
    // match the registered image.
    EXPECT_FALSE(image->ReadCsvLine({"0", "0", "10", "20", "5", ""}, f.doc.block));
    EXPECT_EQ(image->GetImageNumber(), 5);
    EXPECT_EQ(image->GetDisplayTime(), 10u);
    EXPECT_FALSE(image->ReadCsvLine({"0", "0", "10", "20", "x", "a"}, f.doc.block));
    EXPECT_TRUE(image->ReadCsvLine({"0", "0", "10", "20", "3", "logo"}, f.doc.block));
}

// FirstTile moves the position by whole tiles until it lies above -30 and at most at 0, so the
// first tile covers the area's edge. 10 becomes -20, -45 becomes -15 and 61 becomes -29; a plain
// remainder would leave 10 and 61 positive and a gap before them.
TEST(ImageTileEvent, TilesStartInsideTheirFirstTile)
{
    for (const auto& [at, first] : {std::pair{10, -20}, {0, 0}, {-45, -15}, {30, 0}, {61, -29}}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(KelImageTileEvent::FirstTile(at, 30), first);
    }

    VisibleFixture f;
    f.environment.AddImage(DecodedPng(1, 30, 10));
    f.environment.AddImage(std::make_unique<KelImageData>(2)); // registered, never decoded: no extent
    KelImageTileEvent* tile = AddTo<KelImageTileEvent>(f);
    tile->SetImageNumber(1, false);
    tile->SetCoordinates(10, 0);
    KelPixelCanvas canvas(100, 40, 0);
    // With the event at x 10, pixel (0, 0) is covered because tiling starts at -20. The canvas is
    // larger than the 90 by 30 area, so the pixels at x 90 and y 30 show that tiles are cut at its
    // border.
    tile->Draw(canvas, 1, {90, 30}, {0, 0, 90, 30}, 1);
    EXPECT_EQ(canvas.GetPixel(0, 0), 0x002152u);
    EXPECT_EQ(canvas.GetPixel(89, 29), 0x002152u);
    EXPECT_EQ(canvas.GetPixel(90, 0), 0u);
    EXPECT_EQ(canvas.GetPixel(0, 30), 0u);

    tile->SetImageNumber(2, false);
    KelPixelCanvas untouched(100, 40, 0);
    // Without an extent there is no step from one tile to the next, so the call has to return with
    // the canvas unchanged.
    tile->Draw(untouched, 1, {90, 30}, {0, 0, 90, 30}, 1);
    EXPECT_EQ(untouched, KelPixelCanvas(100, 40, 0));
}

TEST(ImageData, DecodesPicturesOfEveryKind)
{
    const auto png = [](int colorType, int bitDepth, bool interlaced) {
        TestPng p;
        p.width = 5;
        p.height = 3;
        p.colorType = colorType;
        p.bitDepth = bitDepth;
        p.interlaced = interlaced;
        const int channels = colorType == PNG_COLOR_TYPE_RGB ? 3 : colorType == PNG_COLOR_TYPE_RGBA ? 4
                             : colorType == PNG_COLOR_TYPE_GRAY_ALPHA                                ? 2
                                                                                                     : 1;
        // Rows are padded to whole bytes: five 4-bit pixels take (20 + 7) / 8 = 3 bytes, five
        // 1-bit pixels take 1.
        const std::size_t rowBytes = (static_cast<std::size_t>(p.width) * channels * bitDepth + 7) / 8;
        for (std::size_t i = 0; i < rowBytes * p.height; ++i) {
            p.rows.push_back(static_cast<std::uint8_t>(i * 37));
        }
        if (colorType == PNG_COLOR_TYPE_PALETTE) {
            // Two colours, red and green, while the row bytes hold larger indexes: the second
            // byte, 37, is 2 and 5. Such a picture still has to decode.
            p.palette = {255, 0, 0, 0, 255, 0};
        }
        return EncodePng(p);
    };
    const auto jpeg = [](bool progressive, int components) {
        TestJpeg j;
        // 17 by 9 is no multiple of the 8 by 8 JPEG block, so the last column and row of blocks
        // are partly filled.
        j.width = 17;
        j.height = 9;
        j.components = components;
        j.progressive = progressive;
        j.pixels.assign(static_cast<std::size_t>(17 * 9 * components), 0x84);
        return EncodeJpeg(j);
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        bool decodes;
    } cases[] = {
        {"palette 4", png(PNG_COLOR_TYPE_PALETTE, 4, false), true},
        {"grey 1", png(PNG_COLOR_TYPE_GRAY, 1, false), true},
        {"grey 16", png(PNG_COLOR_TYPE_GRAY, 16, false), true},
        {"grey alpha", png(PNG_COLOR_TYPE_GRAY_ALPHA, 8, false), true},
        {"rgba 16", png(PNG_COLOR_TYPE_RGBA, 16, false), true},
        {"interlaced", png(PNG_COLOR_TYPE_RGB, 8, true), false},
        {"baseline", jpeg(false, 3), true},
        {"progressive grey", jpeg(true, 1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KelMessageRecorder messages;
        KelImageData image;
        // The second byte tells the formats apart, as a JPEG has D8 there. The decoders are called
        // directly, without a record or file identification in between.
        const bool isPng = c.file[1] == 'P';
        const bool decoded = isPng ? image.DecodePng(c.file.data(), c.file.size())
                                   : image.DecodeJpeg(c.file.data(), c.file.size());
        EXPECT_EQ(decoded, c.decodes);
        EXPECT_EQ(messages.Ids(), c.decodes ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{25020});
        if (decoded) {
            // One stored value per pixel, whatever the channels and bit depth of the file.
            EXPECT_EQ(image.GetPixels().size(),
                      static_cast<std::size_t>(image.GetRect().Width() * image.GetRect().Height()));
        }
    }
}
