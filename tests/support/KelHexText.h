#pragma once
// Bytes as spaced hexadecimal pairs, so that a failed comparison of code-page text shows its bytes.

#include <cstdio>
#include <string>

inline std::string KelHexText(const std::string& bytes)
{
    std::string out;
    char pair[4];
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", c);
        out += pair;
    }
    return out;
}
