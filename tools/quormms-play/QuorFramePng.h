#pragma once
// One frame of 16-bit 0RRRRRGGGGGBBBBB pixels written as an 8-bit RGB PNG file.

#include <cstdint>
#include <string>
#include <vector>

bool QuorWriteFramePng(const std::string& path, const std::vector<std::uint16_t>& pixels, int width, int height);
