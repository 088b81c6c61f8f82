#pragma once
// The pictogram library's entry points as the fonts call them. By default they are the exports of
// GLYFBANK, which the program links (KelGlyfBankPictograms.h); a test's model registry may name a
// stand-in to isolate the renderer. Unset entries answer as an unexpanded library (no image, no frames),
// so pictograms stay black.

#include <cstdint>

struct KelPictogramLibrary {
    std::int32_t (*initialize)(std::uint32_t setCode) = nullptr;
    std::int32_t (*terminate)() = nullptr;
    std::uint8_t (*getState)() = nullptr;
    std::int32_t (*getImage[3])(std::uint16_t* image, std::uint16_t* keyColor, std::int32_t encoding,
                                std::int32_t page, std::uint32_t code, std::int32_t frame,
                                std::uint16_t width, std::uint16_t height) = {};
    std::int32_t (*checkMotionChar[3])(std::int32_t encoding, std::int32_t page, std::uint32_t code,
                                       std::uint16_t width, std::uint16_t height) = {};
};

// Index of a set in getImage and checkMotionChar.
enum KelPictogramSet { kKelPictogramSetJ = 0, kKelPictogramSetK = 1, kKelPictogramSetE = 2 };

// The installed registry's library, or GLYFBANK's.
const KelPictogramLibrary& KelGetPictogramLibrary();
