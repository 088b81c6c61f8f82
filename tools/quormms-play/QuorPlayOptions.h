#pragma once
// The command line of quormms-play: the content file, the times to show (or real-time play), the folder
// for the frames, the display size, the font cells, the interval code and the sound library.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct QuorPlayOptions {
    std::string input;
    std::string out = ".";
    std::vector<std::int32_t> at; // ms, in the order given
    bool play = false;
    std::int16_t width = 120, height = 160;
    std::int16_t cells[8] = {12, 12, 9, 9, 16, 16, 20, 20};
    std::int32_t interval = 0;
    std::string sound; // empty: the library's default
};

// The options, or none with the reason in `error`.
std::optional<QuorPlayOptions> QuorParsePlayOptions(const std::vector<std::string>& args, std::string& error);
