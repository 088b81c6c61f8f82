#pragma once
// The CRC-16 that closes every QUOR content file: polynomial 0x1021, initial value 0xFFFF, most significant
// bit first, no reflection, result complemented. It covers the whole file but its last two bytes.

#include <cstddef>
#include <cstdint>
#include <span>

std::uint16_t QuorCrc16(std::span<const std::uint8_t> bytes);
