#pragma once
// Conversions between a code page and UTF-16 (little-endian units) over glibc iconv, with the
// semantics the program was written for rather than iconv's:
//   - unmappable or invalid input is replaced, never an error (a bad byte sequence of a code page
//     becomes its default character, U+30FB in 932 and "?" in the others; bad UTF-8 or UTF-7 becomes
//     U+FFFD; a character a code page lacks becomes "?"; a lone surrogate is taken as U+FFFD);
//   - a null output only counts, and the count is exactly what the converting call writes;
//   - an output too small for the whole result gets nothing and the answer is 0.
// Code page 0 is the system code page (KelCodePage.h). An unsupported code page gives 0.

#include <cstdint>

int KelMultiByteToWide(int codePage, const char* source, int sourceCount, std::uint16_t* output,
                       int outputCount);
int KelWideToMultiByte(int codePage, const std::uint16_t* source, int sourceCount, char* output,
                       int outputCount);

// iconv's name of a code page the converters handle; null for any other.
const char* KelIconvName(int codePage);
