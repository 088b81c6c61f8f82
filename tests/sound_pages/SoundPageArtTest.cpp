// The preview button's icons: every pixel is either see-through or the icon's own colour; the toolkit's
// smoothing of the edges against the key colour must not leave a magenta fringe.
#include "views/sound/pages/KelSoundPageArt.h"
#include "views/sound/pages/KelSoundPagesUi.h"

#include <gtest/gtest.h>
#include <wx/image.h>

namespace {

TEST(SoundPageArt, PreviewIconsHaveNoFringeOfTheKeyColour)
{
    for (int id : {KelSoundPageIds::kIconPlay, KelSoundPageIds::kIconStop}) {
        SCOPED_TRACE(id);
        const wxImage image = KelSoundPageArt::ButtonIcon(id).ConvertToImage();
        ASSERT_TRUE(image.IsOk());
        int drawn = 0;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                if (image.IsTransparent(x, y)) {
                    continue;
                }
                ++drawn;
                // The icons are green and red: a visible pixel with more blue than green and red both
                // is the key colour bleeding in.
                const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
                EXPECT_FALSE(b > 60 && b > g && (r > g || id == KelSoundPageIds::kIconPlay))
                    << x << "," << y << " is " << r << " " << g << " " << b;
            }
        }
        EXPECT_GT(drawn, 40);
    }
}

} // namespace
