#pragma once
// Stateless converters between the system code page ("ANSI"), UTF-16 and UCS-4 in both byte orders,
// UTF-7 and UTF-8. The content builder chains them to encode a document text for the content file,
// the importer and analyser to decode a stored text back to ANSI.
//
// Units: ANSI, UTF-7 and UTF-8 in bytes, UTF-16 in 16-bit units, UCS-4 in 32-bit values. The working
// form of UTF-16 is little-endian and begins with the mark FF FE; UCS-4 in memory is little-endian
// with the mark U+FEFF (the big-endian mark is the bytes 00 00 FE FF). Unit arrays are in host order,
// which is little-endian on every machine the program runs on.
//
// Every converter takes (source, source count, output, output count [, keep mark]) and answers the
// units written. With a null output it writes nothing and answers exactly what the converting call
// writes for the same source, so a caller counts, allocates that much, then converts. An empty source
// gives 0. No converter writes past the output count, allocates into the caller's memory or throws.
// Unmappable or invalid characters are replaced (see platform/KelCodePageConvert.h).

#include <cstdint>

// True when count is below 2 or the first two bytes are not FF FE.
bool HasNoUtf16LeMark(const void* data, int byteCount);
// True when count is 0 or the first unit is not U+FEFF.
bool HasNoUtf16Mark(const std::uint16_t* data, int count);
// True when count is 0 or the first value is not U+FEFF.
bool HasNoUcs4Mark(const std::uint32_t* data, int count);

// UTF-16 units unchanged.
int CopyUtf16(const std::uint16_t* source, int count, std::uint16_t* output, int outputCount);
// Each unit byte-swapped; a leading mark is dropped unless keep.
int Utf16LeToBe(const std::uint16_t* source, int count, std::uint16_t* output, int outputCount, bool keep);
// Each unit byte-swapped; a source beginning FE FF keeps that mark (it becomes FF FE), any other gets
// FF FE put first (one unit more).
int Utf16BeToLe(const std::uint16_t* source, int count, std::uint16_t* output, int outputCount);
// Each unit byte-swapped; the first unit is dropped unless keep, whatever it holds.
int Utf16SwapBytes(const std::uint16_t* source, int count, std::uint16_t* output, int outputCount, bool keep);
// Each unit copied; a surrogate pair becomes U+25A0; a high surrogate before a unit below DC00, or at
// the end, is dropped.
int Utf16ToUcs2(const std::uint16_t* source, int count, std::uint16_t* output, int outputCount);

// ANSI to UTF-16 LE with mark: FF FE, then the converted bytes; answers units + 1. An output count of
// 0 writes nothing and answers 0.
int AnsiToUtf16(const char* source, int count, std::uint16_t* output, int outputCount);
// UTF-16 LE to ANSI: a leading mark is skipped; characters the code page lacks become "?".
int Utf16ToAnsi(const std::uint16_t* source, int count, char* output, int outputCount);

// UTF-16 LE to UCS-4 LE: one value per unit (the mark becomes U+FEFF), a surrogate pair one value,
// an unpaired surrogate a value of its own.
int Utf16ToUcs4(const std::uint16_t* source, int count, std::uint32_t* output, int outputCount);
int Utf16ToUcs4Low(const std::uint16_t* source, int count, std::uint32_t* output, int outputCount);
// UCS-4 LE to UTF-16 LE: up to U+FFFF one unit, up to U+10FFFF a pair, above that U+FFFD; a pair
// that no longer fits ends the conversion.
int Ucs4ToUtf16(const std::uint32_t* source, int count, std::uint16_t* output, int outputCount);
// Each value byte-swapped; every U+FEFF is dropped unless keep.
int Ucs4ToUcs4Be(const std::uint32_t* source, int count, std::uint32_t* output, int outputCount, bool keep);
// Each value byte-swapped; the first value is dropped unless keep, whatever it holds.
int Ucs4ToBe(const std::uint32_t* source, int count, std::uint32_t* output, int outputCount, bool keep);
// UCS-4 BE to UCS-4 LE with mark: a source not beginning with the big-endian mark gets U+FEFF first.
int Ucs4BeToLe(const std::uint32_t* source, int count, std::uint32_t* output, int outputCount);
int Ucs4BeToLe2(const std::uint32_t* source, int count, std::uint32_t* output, int outputCount);

// UTF-16 LE with mark to UTF-7 or UTF-8: the first unit (the mark) is skipped; answers bytes.
int Utf16ToUtf7(const std::uint16_t* source, int count, char* output, int outputCount);
int Utf16ToUtf8(const std::uint16_t* source, int count, char* output, int outputCount);
// UTF-7 or UTF-8 to UTF-16 LE with mark, as AnsiToUtf16.
int Utf7ToUtf16(const char* source, int count, std::uint16_t* output, int outputCount);
int Utf8ToUtf16(const char* source, int count, std::uint16_t* output, int outputCount);

// One character as UTF-8; only the low 16 bits of the code count. Answers the length (1 to 3); with a
// null output only the length.
int EncodeUtf8Char(std::uint32_t code, char* output);
