// Every page the program has, one line each: a page file pair and its line here is all a new page
// needs. Single-event pages by dialog id, then the pages of the "Multiple Events" sheet.
#include "pages/KelPageFactory.h"

#include "pages/KelBannerPage.h"
#include "pages/KelBitmapPage.h"
#include "pages/KelBitmapTextPage.h"
#include "pages/KelBitmapTilePage.h"
#include "pages/KelBlinkPage.h"
#include "pages/KelChangeColorPage.h"
#include "pages/KelFadePage.h"
#include "pages/KelImagePage.h"
#include "pages/KelImageTilePage.h"
#include "pages/KelMixPageBackdropColor.h"
#include "pages/KelMixPageBanner.h"
#include "pages/KelMixPageBase.h"
#include "pages/KelMixPageBitmap.h"
#include "pages/KelMixPageBitmapText.h"
#include "pages/KelMixPageBitmapTile.h"
#include "pages/KelMixPageBlink.h"
#include "pages/KelMixPageChangeColor.h"
#include "pages/KelMixPageFade.h"
#include "pages/KelMixPageImage.h"
#include "pages/KelMixPageImageTile.h"
#include "pages/KelMixPageMove.h"
#include "pages/KelMixPageRectangle.h"
#include "pages/KelMixPageReverse.h"
#include "pages/KelMixPageTextBlock.h"
#include "pages/KelMixPageWipeSeq.h"
#include "pages/KelMovePage.h"
#include "pages/KelPageIds.h"
#include "pages/KelParamPage.h"
#include "pages/KelRectanglePage.h"
#include "pages/KelReversePage.h"
#include "pages/KelTextBlockPage.h"
#include "pages/KelTextPage.h"
#include "pages/KelWipeSeqPage.h"

// Registration passes pointers to maker functions, so no page is constructed here. Naming the
// classes in one function also makes the linker bring in their object files from a static library,
// which self-registering globals would not ensure.
void KelRegisterBuiltPages(KelPageFactory& f)
{
    // Id and class are paired by hand, and the compiler cannot tell a wrong pair: a class the
    // maker accepts compiles under another page's id too.
    f.Add(kKelPageBlink, &KelMakeEventPage<KelBlinkPage>);
    // The Wipe tab looks this id up as a KelEffectPage to switch the colour blink off, so the
    // class registered here must keep that base.
    f.Add(kKelPageReverse, &KelMakeEventPage<KelReversePage>);
    // This is the tab called Wipe; the wipe sequence has its own id and class below.
    f.Add(kKelPageChangeColor, &KelMakeEventPage<KelChangeColorPage>);
    f.Add(kKelPageFade, &KelMakeEventPage<KelFadePage>);
    f.Add(kKelPageText, &KelMakeEventPage<KelTextPage>);
    f.Add(kKelPageTextBlock, &KelMakeEventPage<KelTextBlockPage>);
    f.Add(kKelPageParameter, &KelMakeEventPage<KelParamPage>);
    f.Add(kKelPageMove, &KelMakeEventPage<KelMovePage>);
    // The Wipe tab casts the page under this id to KelEffectPage and then to
    // KelAfterWipeColorsPartner. If the first cast fails it can no longer switch the sequence off;
    // if the second fails, colours chosen there stop passing over.
    f.Add(kKelPageWipeSequence, &KelMakeEventPage<KelWipeSeqPage>);
    f.Add(kKelPageBanner, &KelMakeEventPage<KelBannerPage>);
    f.Add(kKelPageBitmap, &KelMakeEventPage<KelBitmapPage>);
    f.Add(kKelPageBitmapTile, &KelMakeEventPage<KelBitmapTilePage>);
    f.Add(kKelPageImage, &KelMakeEventPage<KelImagePage>);
    f.Add(kKelPageImageTile, &KelMakeEventPage<KelImageTilePage>);
    f.Add(kKelPageRectangle, &KelMakeEventPage<KelRectanglePage>);
    f.Add(kKelPageBitmapText, &KelMakeEventPage<KelBitmapTextPage>);

    // The multiple-event pages use their own ids and maker. BackdropColor and Base have no
    // counterpart of that name above, while Text and Parameter have none below, so the two groups
    // do not match line by line.
    f.Add(KelMixPageId::Blink, &KelMakeMixPage<KelMixPageBlink>);
    f.Add(KelMixPageId::ChangeColor, &KelMakeMixPage<KelMixPageChangeColor>);
    f.Add(KelMixPageId::Fade, &KelMakeMixPage<KelMixPageFade>);
    f.Add(KelMixPageId::Reverse, &KelMakeMixPage<KelMixPageReverse>);
    f.Add(KelMixPageId::BackdropColor, &KelMakeMixPage<KelMixPageBackdropColor>);
    f.Add(KelMixPageId::Base, &KelMakeMixPage<KelMixPageBase>);
    f.Add(KelMixPageId::TextBlock, &KelMakeMixPage<KelMixPageTextBlock>);
    f.Add(KelMixPageId::Move, &KelMakeMixPage<KelMixPageMove>);
    f.Add(KelMixPageId::WipeSeq, &KelMakeMixPage<KelMixPageWipeSeq>);
    f.Add(KelMixPageId::Banner, &KelMakeMixPage<KelMixPageBanner>);
    f.Add(KelMixPageId::Bitmap, &KelMakeMixPage<KelMixPageBitmap>);
    f.Add(KelMixPageId::BitmapTile, &KelMakeMixPage<KelMixPageBitmapTile>);
    f.Add(KelMixPageId::Image, &KelMakeMixPage<KelMixPageImage>);
    f.Add(KelMixPageId::ImageTile, &KelMakeMixPage<KelMixPageImageTile>);
    f.Add(KelMixPageId::Rectangle, &KelMakeMixPage<KelMixPageRectangle>);
    f.Add(KelMixPageId::BitmapText, &KelMakeMixPage<KelMixPageBitmapText>);
}
