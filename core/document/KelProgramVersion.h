#pragma once
// The program's version text (core/KelFileVersion.h), and
// the number the native file stores from it: the first ten characters with ", " removed, read as a
// decimal number and divided by 10 when it has four digits; -1 otherwise.

#include <cstdint>
#include <string_view>

const char* KelProgramVersionText();
std::int32_t KelProgramVersionNumber(std::string_view versionText);
