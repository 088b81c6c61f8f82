#pragma once
// The edition the program runs as: chosen once at start and kept in the model registry, read by every
// module that behaves by edition (character codes, pictograms, limits). Model code reads it here instead
// of reaching for the app.

#include <cstdint>

enum KelEditionCode : std::int32_t {
    kKelEditionGeneric = 16,
    kKelEditionArvo = 33,
    kKelEditionPellinor = 34,
    kKelEditionZandrel = 35,
    kKelEditionKorean = 48,
    kKelEditionChinese = 64,
};

// The installed registry's edition; Generic until the start sets one. The registry also makes the
// edition's code page the default system code page (platform/KelCodePage.h).
std::int32_t KelGetCurrentEdition();

// The default "system code page" of an edition (932, 949, 936 or 1252).
int KelEditionCodePage(std::int32_t editionCode);
// Editions whose phones show pictograms and use the 188 user-font codes (33, 34, 35).
bool KelEditionHasPictograms(std::int32_t editionCode);

// The character code a document's texts take in an edition: 16 and 64 give 35, 33 and 35 give 0, 48
// gives 2, and any other edition keeps 35 or 128 and turns every other value into 128.
std::int32_t KelEditionCharacterCode(std::int32_t editionCode, std::int32_t code);
// The contents class of an edition's documents: 32 for 16 and 64, 2 for 33, 5 for 35, 16 for 48, else 1.
std::int32_t KelEditionContentsClass(std::int32_t editionCode);
