// The preview draws the registered image or bitmap the track holds under its number, fitted into
// itself on black, and shows black for a number without an object, also after its object went.
#include "TestImages.h"
#include "app/controls/KelPreviewCtrl.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelGraphicsTrackLink.h"
#include "graphics/KelImageData.h"
#include "graphics/codec/KelBitmapFile.h"
#include "tests/controls/ControlsTestFrame.h"

#include <map>
#include <memory>

namespace {

class PreviewTrack : public KelGraphicsTrackLink {
public:
    const KelBitmapData* FindBitmap(std::int32_t number) const override
    {
        auto it = bitmaps.find(number);
        return it == bitmaps.end() ? nullptr : it->second.get();
    }
    const KelImageData* FindImage(std::int32_t number) const override
    {
        auto it = images.find(number);
        return it == images.end() ? nullptr : it->second.get();
    }
    KelEventGeometry GetEventGeometry() const override { return {}; }
    const KelDisplayConfig* GetDisplayConfig() const override { return nullptr; }

    std::map<std::int32_t, std::unique_ptr<KelBitmapData>> bitmaps;
    std::map<std::int32_t, std::unique_ptr<KelImageData>> images;
};

// A white picture of width x height.
std::unique_ptr<KelImageData> WhiteImage(std::int32_t number, int width, int height)
{
    const std::vector<std::uint8_t> bytes = EncodeWhitePng(width, height);
    auto image = std::make_unique<KelImageData>(number);
    EXPECT_TRUE(image->DecodePng(bytes.data(), bytes.size()));
    return image;
}

// A bitmap of width x 2 with no bit set: white.
std::unique_ptr<KelBitmapData> WhiteBitmap(std::int32_t number, int width)
{
    const KelBitmapFile::Header header{0, width, 2};
    std::vector<std::uint8_t> raw(header.RawLength(), 0);
    header.WriteTo(raw.data());
    auto bitmap = std::make_unique<KelBitmapData>(number);
    EXPECT_TRUE(bitmap->SetData(raw));
    return bitmap;
}

// The rows and columns that are not black.
KelRect Lit(const KelPixelCanvas& canvas)
{
    KelRect lit{canvas.GetWidth(), canvas.GetHeight(), 0, 0};
    for (int y = 0; y < canvas.GetHeight(); ++y) {
        for (int x = 0; x < canvas.GetWidth(); ++x) {
            if (canvas.GetPixel(x, y) != 0) {
                lit = {std::min(lit.left, x), std::min(lit.top, y), std::max(lit.right, x + 1),
                       std::max(lit.bottom, y + 1)};
            }
        }
    }
    return lit.left < lit.right ? lit : KelRect{};
}

using PreviewCtrlTest = ControlsTest;

TEST_F(PreviewCtrlTest, DrawsTheObjectOfItsNumberFittedAndBlackWithoutOne)
{
    PreviewTrack track;
    track.images[4] = WhiteImage(4, 200, 100);
    track.bitmaps[4] = WhiteBitmap(4, 16);
    auto* preview = new KelPreviewCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(100, 100));
    KelPixelCanvas canvas(100, 100, 0x123456);

    // Nothing chosen, or no track: black.
    preview->SetImage(4);
    EXPECT_FALSE(preview->HasPicture());
    preview->Render(canvas);
    EXPECT_EQ(Lit(canvas), KelRect{});

    preview->SetTrack(&track);
    EXPECT_TRUE(preview->HasPicture());
    preview->Render(canvas);
    // Larger than the preview: shrunk with its proportions, centred.
    EXPECT_EQ(Lit(canvas), (KelRect{0, 25, 100, 75}));

    // The bitmap of the same number clears the image; smaller than the preview, it keeps its size.
    preview->SetBitmap(4);
    EXPECT_EQ(preview->GetImageNumber(), -1);
    preview->Render(canvas);
    EXPECT_EQ(Lit(canvas), (KelRect{42, 49, 58, 51}));

    // Looked up at every paint: an object deleted meanwhile leaves black.
    track.bitmaps.clear();
    EXPECT_FALSE(preview->HasPicture());
    preview->Render(canvas);
    EXPECT_EQ(Lit(canvas), KelRect{});
    preview->SetBitmap(-1);
    EXPECT_FALSE(preview->HasPicture());
}

} // namespace
