#pragma once
// The edition the program runs as: chosen once at start, read by every module that behaves by edition
// (character codes, pictograms, limits). Model code reads it here instead of reaching for the app.

#include <cstdint>

enum KelEditionCode : std::int32_t {
    kKelEditionGeneric = 16,
    kKelEditionArvo = 33,
    kKelEditionPellinor = 34,
    kKelEditionZandrel = 35,
    kKelEditionKorean = 48,
    kKelEditionChinese = 64,
};

// The current edition code; Generic until the start sets one. Setting it also sets the default system
// code page (platform/KelCodePage.h) to the edition's.
std::int32_t KelGetCurrentEdition();
void KelSetCurrentEdition(std::int32_t editionCode);

// The default "system code page" of an edition (932, 949, 936 or 1252).
int KelEditionCodePage(std::int32_t editionCode);
// Editions whose phones show pictograms and use the 188 user-font codes (33, 34, 35).
bool KelEditionHasPictograms(std::int32_t editionCode);
