#pragma once
// The integrity tags "A0" and "A1": "Vs" (play mode 2) or "Vu", "!%", then two printable characters
// carrying the chunk's CRC-16 mixed with a constant of ours, the high part first, a comma or backslash
// behind a backslash. The builder makes them and the import verifies them here, so both agree.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

std::string MakeQuorIntegrityTag(std::span<const std::uint8_t> chunk, std::int32_t playMode);
// Whether the tag was made from these chunk bytes (under either play mode).
bool VerifyQuorIntegrityTag(std::string_view tag, std::span<const std::uint8_t> chunk);
