#pragma once
// The built-in terminal "Unknown Cellular Phone": the first entry of the program's terminal list and the
// configuration every new document starts with. Its area and font sizes and its memory follow the edition.

#include <cstdint>

class KelDisplayConfig;

inline constexpr char kKelDefaultTerminalName[] = "Unknown Cellular Phone";

void SetDefaultTerminalProfile(KelDisplayConfig& profile, std::int32_t editionCode);
