// Decoded pictures of registered images and bitmaps within the picture budget: made when first needed,
// the least recently used let go first and made again equal, shared by copies, kept alive by a user's
// handle, kept for good when they cannot be made again; and the sizes headers claim, refused past the
// largest picture before anything of that size is decoded.

#include "ImageRecords.h"
#include "PictureClaims.h"

#include "core/KelColor.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelImageExtent.h"
#include "graphics/KelPictureBudget.h"
#include "resources/strings/KelMessages.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int kSide = 32;
constexpr std::size_t kPictureBytes = kSide * kSide * 2;

std::unique_ptr<KelImageData> SolidImage(std::uint8_t red)
{
    auto image = std::make_unique<KelImageData>();
    const Bytes record = ImageRecord(1, SolidPng(kSide, kSide, red, 0x40, 0x80), "pic");
    KelArchive archive(record.data);
    EXPECT_TRUE(image->Read(archive));
    return image;
}

std::size_t Held()
{
    return KelPictureBudget::Get().GetHeldBytes();
}

std::unique_ptr<KelBitmapData> StripedBitmap()
{
    const KelBitmapFile::Header header{0, 16, 2};
    std::vector<std::uint8_t> raw(header.RawLength(), 0xF0);
    header.WriteTo(raw.data());
    auto bitmap = std::make_unique<KelBitmapData>(1);
    EXPECT_TRUE(bitmap->SetData(raw));
    return bitmap;
}

} // namespace

TEST(PictureBudget, LetsTheLeastRecentlyUsedGoAndDecodesThemAgainEqual)
{
    KelMessageRecorder messages;
    ScopedPictureLimit limit(3 * kPictureBytes);
    const std::size_t before = Held();
    KelPictureBudget::Get().ResetPeak();
    std::vector<std::unique_ptr<KelImageData>> images;
    std::vector<KelImagePixels> first;
    for (int i = 0; i < 6; ++i) {
        images.push_back(SolidImage(static_cast<std::uint8_t>(40 * i)));
        first.push_back(images.back()->GetPixels());
        EXPECT_LE(Held() - before, 3 * kPictureBytes);
    }
    // A new picture joins before the oldest goes.
    EXPECT_LE(KelPictureBudget::Get().GetPeakBytes() - before, 4 * kPictureBytes);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(images[static_cast<std::size_t>(i)]->IsPictureHeld(), i >= 3);
    }

    // The oldest decodes again, equal to its first picture, and the least recently used one goes.
    EXPECT_EQ(images[0]->GetPixels(), first[0]);
    EXPECT_TRUE(images[0]->IsPictureHeld());
    EXPECT_FALSE(images[3]->IsPictureHeld());
    EXPECT_TRUE(images[4]->IsPictureHeld());

    // Drawing decodes what is not held as well.
    KelPixelCanvas canvas(kSide, kSide, 0);
    KelRect rect{0, 0, kSide, kSide};
    images[1]->Draw(canvas, rect, false, false, 0);
    EXPECT_EQ(canvas.GetPixel(7, 7), KelColorToPixel(Rgb555ToColor(first[1][0])));
    EXPECT_TRUE(images[1]->IsPictureHeld());
    EXPECT_LE(Held() - before, 3 * kPictureBytes);
    EXPECT_TRUE(messages.Ids().empty());

    images.clear();
    EXPECT_EQ(Held(), before);
}

TEST(PictureBudget, CopiesShareHandlesOutliveAndPicturesOfOtherBytesStay)
{
    ScopedPictureLimit limit(std::size_t{1} << 20);
    auto image = SolidImage(200);
    const KelImageData copy(*image);
    EXPECT_TRUE(copy.IsPictureHeld());
    EXPECT_EQ(copy.GetPixels().data(), image->GetPixels().data());

    // Decoded from bytes the image does not keep: it cannot decode them again, so the picture stays.
    const std::vector<std::uint8_t> png = SolidPng(8, 8, 1, 2, 3);
    KelImageData outside;
    ASSERT_TRUE(outside.DecodePng(png.data(), png.size()));

    const KelImagePixels handle = image->GetPixels();
    KelPictureBudget::Get().SetLimit(0);
    EXPECT_FALSE(image->IsPictureHeld());
    EXPECT_FALSE(copy.IsPictureHeld());
    EXPECT_TRUE(outside.IsPictureHeld());
    EXPECT_EQ(handle.size(), kSide * kSide);
    EXPECT_EQ(copy.GetPixels(), handle);
    EXPECT_EQ(outside.GetPixels().size(), 64u);
}

TEST(PictureBudget, BitmapPicturesAreBuiltWhenFirstAskedFor)
{
    ScopedPictureLimit limit(std::size_t{1} << 20);
    auto bitmap = StripedBitmap();
    EXPECT_EQ(bitmap->GetRect(), (KelRect{0, 0, 16, 2}));
    EXPECT_FALSE(bitmap->IsPictureHeld());
    const std::vector<std::uint8_t> record = WriteObject(*bitmap);
    KelArchive in(record);
    KelBitmapData back;
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.GetRect(), (KelRect{0, 0, 16, 2}));
    EXPECT_FALSE(back.IsPictureHeld());

    const KelBitmapPicture picture = back.GetPicture();
    EXPECT_TRUE(back.IsPictureHeld());
    EXPECT_EQ(picture.GetPixel(3, 1), 0x000000u);
    EXPECT_EQ(picture.GetPixel(4, 1), 0xFFFFFFu);

    // Let go for another one, and built again the same.
    KelPictureBudget::Get().SetLimit(0);
    EXPECT_EQ(bitmap->GetPicture(), picture);
    EXPECT_FALSE(back.IsPictureHeld());
    EXPECT_EQ(back.GetPicture(), picture);

    // Data without a header changes neither the rect nor the picture, which no longer follows the data
    // and so stays.
    EXPECT_FALSE(back.SetData({0, 1}));
    EXPECT_EQ(back.GetRect(), (KelRect{0, 0, 16, 2}));
    EXPECT_EQ(bitmap->GetPicture(), picture);
    EXPECT_TRUE(back.IsPictureHeld());
    EXPECT_EQ(back.GetPicture(), picture);
}

TEST(ImageExtent, ClaimsComeFromTheHeadersAlone)
{
    const auto jpeg = [](bool progressive, bool comment) {
        TestJpeg j;
        j.width = 17;
        j.height = 9;
        j.components = 3;
        j.progressive = progressive;
        j.comment = comment;
        j.pixels.assign(17 * 9 * 3, 0x84);
        return EncodeJpeg(j);
    };
    const std::vector<std::uint8_t> baseline = jpeg(false, false);
    std::vector<std::uint8_t> garbage = baseline;
    garbage.insert(garbage.begin() + 2, {0x12, 0x00, 0xFF, 0x00});
    const std::vector<std::uint8_t> png = SolidPng(5, 3, 0, 0, 0);
    using Extent = std::optional<std::pair<std::uint32_t, std::uint32_t>>;
    const struct {
        const char* name;
        bool isPng;
        std::vector<std::uint8_t> file;
        Extent claim;
    } cases[] = {
        {"png", true, png, {{5, 3}}},
        {"png claiming more", true, PngClaiming(70000, 2), {{70000, 2}}},
        {"png cut in its header", true, {png.begin(), png.begin() + 20}, std::nullopt},
        {"png without its header first", true,
         [&] {
             auto p = png;
             p[12] = 'X';
             return p;
         }(),
         std::nullopt},
        {"baseline jpeg", false, baseline, {{17, 9}}},
        {"progressive jpeg", false, jpeg(true, false), {{17, 9}}},
        {"jpeg with a comment", false, jpeg(false, true), {{17, 9}}},
        {"jpeg with bytes between its markers", false, garbage, {{17, 9}}},
        {"jpeg claiming more", false, JpegClaiming(8192, 4096), {{8192, 4096}}},
        {"jpeg cut before its frame", false, {baseline.begin(), baseline.begin() + 30}, std::nullopt},
        {"no jpeg start", false, png, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<KelImageExtent> found =
            c.isPng ? KelClaimedPngExtent(c.file) : KelClaimedJpegExtent(c.file);
        ASSERT_EQ(found.has_value(), c.claim.has_value());
        if (found) {
            EXPECT_EQ(found->width, c.claim->first);
            EXPECT_EQ(found->height, c.claim->second);
        }
    }
}

TEST(ImageData, PicturesPastTheLargestAreRefusedBeforeTheyAreDecoded)
{
    ASSERT_EQ(KelImageData::kMaxPixels, 4096u * 2048u);
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        std::vector<std::uint32_t> messages;
    } cases[] = {
        {"png one pixel too wide", PngClaiming(KelImageData::kMaxSide + 1, 1), {25022}},
        {"png one row too many", PngClaiming(4096, 2049), {25022}},
        // Not too large: it reaches the decoder, which finds one row where the header claims 2048.
        {"png of the largest size", PngClaiming(4096, 2048), {25020}},
        {"jpeg one row too many", JpegClaiming(8192, 1025), {25022}},
        // A scan that ends early decodes all the same.
        {"jpeg of the largest size", JpegClaiming(8192, 1024), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KelMessageRecorder messages;
        KelImageData image;
        const bool decoded = c.file[1] == 'P' ? image.DecodePng(c.file.data(), c.file.size())
                                              : image.DecodeJpeg(c.file.data(), c.file.size());
        EXPECT_EQ(messages.Ids(), c.messages);
        EXPECT_EQ(decoded, c.messages.empty());
        EXPECT_EQ(image.IsPictureHeld(), decoded);
        if (c.messages == std::vector<std::uint32_t>{25022}) {
            EXPECT_EQ(messages.Messages()[0].text,
                      "Either width or height of image is beyond terminal limitation.  Can not register.");
        }
    }
}
