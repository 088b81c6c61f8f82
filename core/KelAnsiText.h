#pragma once
// Whole texts between the system code page and UTF-8, as the converter chains make them
// (AnsiToUtf16, CopyUtf16, Utf16ToUtf8 and back), and the string table's texts in the system code page
// for the places where a table text goes into the document.

#include <cstdint>
#include <string>
#include <string_view>

std::string KelAnsiToUtf8(std::string_view ansi);
std::string KelUtf8ToAnsi(std::string_view utf8);

// The text of `id` in the current language, in the system code page.
std::string KelLoadStringAnsi(std::uint32_t id);
