#pragma once
// The "system code page": Linux has no ANSI code page, so the process keeps one. Its default follows
// the edition and an explicit override may win over it; the model registry installs both from its
// values whenever it is installed or they change. Also the lead-byte test, which iconv does not offer.

#include <cstdint>

// Code page numbers with a meaning of their own.
constexpr int kKelCodePageAnsi = 0; // the system code page
constexpr int kKelCodePageUtf7 = 65000;
constexpr int kKelCodePageUtf8 = 65001;

// The code page in force: the override when one is set, else the default.
int KelGetSystemCodePage();
// The default, which follows the edition; unsupported code pages are refused (false).
bool KelInstallDefaultSystemCodePage(int codePage);
// An explicit setting that wins over the default; 0 clears it. Unsupported code pages are refused.
bool KelInstallSystemCodePageOverride(int codePage);
bool KelHasSystemCodePageOverride();

// Code pages the converters handle: 932, 936, 949, 950, 1252, UTF-7, UTF-8 (and 0 for the system one).
bool KelIsSupportedCodePage(int codePage);
// 0 becomes the system code page; every other number stays.
int KelResolveCodePage(int codePage);

// True when the byte starts a double-byte character in the code page (932: 81-9F and E0-FC;
// 936, 949, 950: 81-FE; the others have none).
bool KelIsLeadByte(int codePage, std::uint8_t byte);
// The same test for the system code page.
bool KelIsSystemLeadByte(std::uint8_t byte);

// The JIS X 0208 code of a Shift-JIS double-byte code (lead bytes from 0xF0 go on beyond row 0x7E).
std::uint16_t SjisToJis(std::uint16_t code);

// The GDI character set of an ANSI code page (874, 1200, 1250 to 1255 and 1257: 0; 936: 134; 949: 129;
// 950: 136; 1256: 178; 1258: 163; 20866: 204; any other: 128).
int KelAnsiCharSetOf(int codePage);
