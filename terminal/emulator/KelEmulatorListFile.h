#pragma once
// "emuconf.tmp", the list of terminals with their emulator windows' placement and view values, and the
// 52-byte block of the "Emulator" settings (placement, magnification, second view value). Both are read
// from bytes: every count and path length is checked against the bytes left, and a broken file reads
// as no file. A magnification outside 1 to 4 reads as 1 (the screen divides by it).

#include "terminal/emulator/KelTerminalEntry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr char kKelEmulatorListFileName[] = "emuconf.tmp";
inline constexpr std::uint32_t kKelEmulatorListVersion = 1;

struct KelEmulatorListRecord {
    std::string path;
    KelPlacementBytes placement{};
    std::int32_t zoom = 1;
    std::int32_t secondValue = 100;
};

std::vector<std::uint8_t> KelEncodeEmulatorList(const std::vector<KelEmulatorListRecord>& records);
// Nothing for a file of another version, one cut short or one with bytes past its last entry.
std::optional<std::vector<KelEmulatorListRecord>> KelDecodeEmulatorList(std::span<const std::uint8_t> bytes);

// The settings block of the information key.
inline constexpr std::size_t kKelEmulatorSettingsBlockSize = 52;
std::array<std::uint8_t, kKelEmulatorSettingsBlockSize>
KelEncodeEmulatorSettings(const KelEmulatorListRecord& r);
// The path stays empty; a second value outside 20 to 500 reads as 100.
KelEmulatorListRecord
KelDecodeEmulatorSettings(const std::array<std::uint8_t, kKelEmulatorSettingsBlockSize>& b);

// The magnification a stored value stands for.
std::int32_t KelStoredZoom(std::int32_t zoom);
