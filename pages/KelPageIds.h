#pragma once
// Every property page by its dialog id, the key under which the sheets find a page (KelPageFactory).
// A sheet leaves out a page that no file provides yet.

#include "graphics/KelAttributeSheet.h"
#include "graphics/KelEvent.h"
#include "graphics/KelGraphicsEditSink.h"

#include <cstdint>

// Pages of the single-event sheets; kKelPageMove (189) comes with the edit sink, whose callers name it.
constexpr int kKelPageText = 187;
constexpr int kKelPageBitmap = 212;
constexpr int kKelPageBitmapText = 4128;
constexpr int kKelPageBitmapTile = 227;
constexpr int kKelPageImage = 196;
constexpr int kKelPageImageTile = 213;
constexpr int kKelPageRectangle = 203;
constexpr int kKelPageTextBlock = 2333;
constexpr int kKelPageParameter = 2045;
constexpr int kKelPageChangeColor = 185;
constexpr int kKelPageWipeSequence = 2058;
constexpr int kKelPageBanner = 191;
constexpr int kKelPageBlink = 183;
constexpr int kKelPageReverse = 184;
constexpr int kKelPageFade = 190;
constexpr int kKelPageBackdropColor = 2055;

// The dialog ids of the pages of the "Multiple Events" sheet.
constexpr int KelMixPageDialogId(KelMixPageId page)
{
    switch (page) {
    case KelMixPageId::Base:
        return 2028;
    case KelMixPageId::Image:
        return 2042;
    case KelMixPageId::ImageTile:
        return 2043;
    case KelMixPageId::Bitmap:
        return 2040;
    case KelMixPageId::BitmapTile:
        return 2041;
    case KelMixPageId::TextBlock:
        return 2032;
    case KelMixPageId::Banner:
        return 2034;
    case KelMixPageId::Blink:
        return 2029;
    case KelMixPageId::ChangeColor:
        return 2030;
    case KelMixPageId::Fade:
        return 2036;
    case KelMixPageId::Rectangle:
        return 2031;
    case KelMixPageId::Move:
        return 2037;
    case KelMixPageId::Reverse:
        return 2035;
    case KelMixPageId::WipeSeq:
        return 2038;
    case KelMixPageId::BitmapText:
        return 4130;
    case KelMixPageId::BackdropColor:
        return 2054;
    }
    return 0;
}

// Masks of event kinds (kKelEventKind... bits) that the pages share.
constexpr std::uint32_t kKelKindsGraphics = 0x4FF;
// Text, bitmap, image, rectangle and text block: the events that blink, fade, move and scroll.
constexpr std::uint32_t kKelKindsEffects = 0x3E;
// Text, bitmap and text block: the events that colour-blink and take a background colour after wipe.
constexpr std::uint32_t kKelKindsColorBlink = 0x26;
// Those and bitmap text: the events that wipe.
constexpr std::uint32_t kKelKindsWipe = 0x426;
