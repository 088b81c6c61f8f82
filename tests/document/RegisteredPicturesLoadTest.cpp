// Documents whose registered bitmaps and images claim more than they hold or than any terminal places:
// they end the load with the format message, or load without those images, holding no decoded picture
// of that size; documents within the limits load with their pictures inside the picture budget and
// write back the same bytes.

#include "GraphicsDocumentSupport.h"

#include "TestImages.h"
#include "core/KelTaggedRecord.h"
#include "graphics/KelPictureBudget.h"
#include "resources/strings/KelMessages.h"
#include "tests/graphics/PictureClaims.h"
#include "tests/support/KelEditionScope.h"

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/resource.h>

namespace {

constexpr std::uint32_t kGraphicsImages = 6;
constexpr std::uint32_t kGraphicsBitmaps = 7;

// What a load adds to the most this process has had resident (getrusage), and to the most the picture
// budget has held, from the watch's construction on.
class LoadWatch {
public:
    LoadWatch() : m_resident(PeakResidentKib()), m_held(KelPictureBudget::Get().GetHeldBytes())
    {
        KelPictureBudget::Get().ResetPeak();
    }
    long AddedResidentKib() const { return PeakResidentKib() - m_resident; }
    std::size_t AddedPictureBytes() const { return KelPictureBudget::Get().GetPeakBytes() - m_held; }

private:
    static long PeakResidentKib()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    long m_resident;
    std::size_t m_held;
};

// A document of nothing but its version, its play information and a graphics track whose "GTRK" holds
// one list item (images or bitmaps) of the given records.
std::vector<std::uint8_t> GraphicsOnlyDocument(std::uint32_t listId,
                                               const std::vector<std::vector<std::uint8_t>>& records)
{
    KelArchive tracks;
    tracks.WriteU32(1);
    tracks.WriteU32(kKelTrackTypeGraphics);
    KelWriteRecordHeader(tracks, "TRCK", 0);
    KelWriteRecordHeader(tracks, "GTRK", 1);
    std::uint32_t size = 4;
    for (const auto& record : records) {
        size += static_cast<std::uint32_t>(record.size());
    }
    KelWriteItemHeader(tracks, listId, size);
    tracks.WriteU32(static_cast<std::uint32_t>(records.size()));
    for (const auto& record : records) {
        tracks.Write(record.data(), record.size());
    }
    KelArchive file;
    KelWriteRecordHeader(file, "VOSK", 3);
    KelWriteItemU32(file, 0, 9); // file version
    KelWriteItemU32(file, 9, 7); // play information version
    KelWriteItemBytes(file, 4, tracks.GetBytes());
    return file.GetBytes();
}

// A "BMPD" record of that number around the given registered form.
std::vector<std::uint8_t> BitmapRecord(std::uint32_t number, const std::vector<std::uint8_t>& data)
{
    KelArchive record;
    KelWriteRecordHeader(record, "BMPD", 2);
    KelWriteItemU32(record, 0, number);
    KelWriteItemBytes(record, 1, data);
    return record.GetBytes();
}

std::vector<std::uint8_t> ImageRecordOf(std::uint32_t type, std::uint32_t number,
                                        const std::vector<std::uint8_t>& file)
{
    KelArchive record;
    KelWriteRecordHeader(record, "IMGD", 4);
    KelWriteItemU32(record, 0, type);
    KelWriteItemU32(record, 1, number);
    KelWriteItemBytes(record, 2, file);
    KelWriteItemHeader(record, 3, 4);
    record.WriteU32(0);
    return record.GetBytes();
}

// A real 1-bit PNG of 8192 x 4096, 32 Mi pixels in a few KiB.
std::vector<std::uint8_t> HugePng()
{
    TestPng png;
    png.width = 8192;
    png.height = 4096;
    png.colorType = PNG_COLOR_TYPE_GRAY;
    png.bitDepth = 1;
    png.rows.assign(std::size_t{8192} / 8 * 4096, 0);
    return EncodePng(png);
}

std::vector<std::uint8_t> SolidPng(int side, std::uint8_t red)
{
    TestPng png;
    png.width = side;
    png.height = side;
    png.colorType = PNG_COLOR_TYPE_RGB;
    for (int i = 0; i < side * side; ++i) {
        png.rows.insert(png.rows.end(), {red, 0x20, 0x40});
    }
    return EncodePng(png);
}

} // namespace

TEST(RegisteredPicturesLoad, FortyBitmapsClaimingMoreThanTheyHoldEndTheLoad)
{
    KelEditionScope edition(kKelEditionGeneric);
    // Each claims 4095 x 4095 and holds one row byte, all under the same number.
    const std::vector<std::vector<std::uint8_t>> bitmaps(40, BitmapRecord(1, {0, 0xFF, 0xFF, 0xFF, 0}));
    const std::vector<std::uint8_t> file = GraphicsOnlyDocument(kGraphicsBitmaps, bitmaps);
    ASSERT_LT(file.size(), 2048u);

    KelMessageRecorder messages;
    const LoadWatch watch;
    KelDataRoot root;
    EXPECT_FALSE(Load(root, file));
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
    EXPECT_EQ(root.GetTrackCount(), 0);
    EXPECT_EQ(watch.AddedPictureBytes(), 0u);
    EXPECT_LT(watch.AddedResidentKib(), 100 * 1024);
}

TEST(RegisteredPicturesLoad, FortyImagesClaimingHugePicturesLoadWithoutThem)
{
    KelEditionScope edition(kKelEditionGeneric);
    const std::vector<std::uint8_t> png = HugePng();
    const std::vector<std::uint8_t> jpeg = JpegClaiming(8192, 4096);
    std::vector<std::vector<std::uint8_t>> images;
    for (std::uint32_t i = 0; i < 40; ++i) {
        images.push_back(i % 2 == 0 ? ImageRecordOf(KelImageData::kTypePng, i, png)
                                    : ImageRecordOf(KelImageData::kTypeJpeg, i, jpeg));
    }
    const std::vector<std::uint8_t> file = GraphicsOnlyDocument(kGraphicsImages, images);

    KelMessageRecorder messages;
    const LoadWatch watch;
    KelDataRoot root;
    // Each refused image is left out with its message, as one that does not decode.
    ASSERT_TRUE(Load(root, file));
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>(40, 25022));
    KelGraphicsTrack* track = GraphicsTrackOf(root);
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->GetImageList().empty());
    EXPECT_FALSE(track->IsObjectNumberUsed(0));
    EXPECT_EQ(watch.AddedPictureBytes(), 0u);
    EXPECT_LT(watch.AddedResidentKib(), 100 * 1024);
}

TEST(RegisteredPicturesLoad, PicturesWithinTheLimitsStayInsideTheBudgetAndWriteBackTheSame)
{
    KelEditionScope edition(kKelEditionGeneric);
    constexpr int kSide = 64;
    constexpr std::size_t kPicture = kSide * kSide * 2;
    KelMessageRecorder messages;
    KelDataRoot root;
    KelGraphicsTrack* track = MakeDocument(root);
    ASSERT_NE(track, nullptr);
    // Two bitmaps of one number are both kept: the first is the one events find.
    track->AddBitmap(MakeBitmap(5));
    for (std::uint32_t i = 0; i < 12; ++i) {
        const std::vector<std::uint8_t> record =
            ImageRecordOf(KelImageData::kTypePng, 20 + i, SolidPng(kSide, static_cast<std::uint8_t>(20 * i)));
        KelArchive in(record);
        auto image = std::make_unique<KelImageData>();
        ASSERT_TRUE(image->Read(in));
        track->ReserveObjectNumber(static_cast<int>(20 + i));
        track->AddImage(std::move(image));
    }
    const std::vector<std::uint8_t> bytes = Save(root);

    // All pictures of the process, the saved document's too, share the limit; one more joins before the
    // least recently used goes.
    ScopedPictureLimit limit(4 * kPicture);
    KelPictureBudget::Get().ResetPeak();
    KelDataRoot copy;
    ASSERT_TRUE(Load(copy, bytes));
    EXPECT_TRUE(messages.Ids().empty()) << testing::PrintToString(messages.Ids());
    EXPECT_LE(KelPictureBudget::Get().GetPeakBytes(), 5 * kPicture);
    EXPECT_LE(KelPictureBudget::Get().GetHeldBytes(), 4 * kPicture);
    KelGraphicsTrack* read = GraphicsTrackOf(copy);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetImageList().size(), 12u);
    ASSERT_EQ(read->GetBitmapList().size(), 2u);
    EXPECT_EQ(read->FindBitmap(5), read->GetBitmapAt(0));
    // A bitmap's picture waits until it is drawn.
    EXPECT_FALSE(read->GetBitmapAt(0)->IsPictureHeld());
    // Every picture comes back the same as the saved document's, whether it was held or decoded again.
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read->GetImageAt(static_cast<int>(i))->GetPixels(),
                  track->GetImageAt(static_cast<int>(i))->GetPixels());
    }
    EXPECT_EQ(Save(copy), bytes);
}
