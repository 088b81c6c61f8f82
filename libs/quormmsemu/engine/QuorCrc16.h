#pragma once
// The CRC-16 of the content check: initial value 0xFFFF, polynomial 0x1021 most significant bit first,
// no reflection, result complemented. It covers the first n - 2 bytes (a file's last two bytes hold it).

#include <cstddef>
#include <cstdint>

namespace quormms {

// 0 for fewer than three bytes.
std::uint16_t QuorCrc16(const std::uint8_t* data, std::size_t n);

} // namespace quormms
