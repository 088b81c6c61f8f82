#pragma once
// The command line of vosk-generate.

#include <optional>
#include <string>
#include <vector>

struct VoskGenerateArgs {
    std::optional<int> edition;
    std::optional<int> playMode;
    std::optional<int> target;
    bool analyse = false; // --analyse: one content file in, the analyser's report out
    bool check = false;   // --check: one document in, the Generate dialog's report out
    std::string input;
    std::string output;
};

// False with the reason when the line does not fit
// "[--edition N] [--play-mode M] [--target 3|5|7] in.kel out.mmf", "--analyse [--edition N] file.mmf" or
// "--check [--edition N] in.kel".
bool ParseVoskGenerateArgs(const std::vector<std::string>& args, VoskGenerateArgs& out, std::string& error);
