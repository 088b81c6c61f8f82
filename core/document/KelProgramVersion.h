#pragma once
// The program's version text (the one place it is written) and the number the native file stores
// from it: the first ten characters with ", " removed, read as a decimal number and divided by 10 when
// it has four digits; -1 otherwise.

#include <cstdint>
#include <string_view>

inline constexpr char kKelProgramVersionText[] = "1, 0, 0, 0";

std::int32_t KelProgramVersionNumber(std::string_view versionText);
