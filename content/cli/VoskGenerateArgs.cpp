/*
 * Reads the command line in one pass and then checks the combination against the chosen mode.
 * Options and file names may come in any order, and a repeated numeric option keeps its last
 * value. On failure the output may already be partly filled, so callers use it only after true.
 */
#include "content/cli/VoskGenerateArgs.h"

#include <charconv>

namespace {

bool ParseInt(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The number must take up the whole text: "7x" and an empty argument are both refused.
    return ec == std::errc() && ptr == end;
}

} // namespace

bool ParseVoskGenerateArgs(const std::vector<std::string>& args, VoskGenerateArgs& out, std::string& error)
{
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::optional<int>* slot = a == "--edition" ? &out.edition
                                   : a == "--play-mode" ? &out.playMode
                                   : a == "--target"    ? &out.target
                                                        : nullptr;
        if (a == "--analyse") {
            out.analyse = true;
        } else if (a == "--check") {
            out.check = true;
        } else if (slot != nullptr) {
            int value = 0;
            // The next argument is taken as the value even if it starts with a dash, so -1 is read
            // as a number and not as an option.
            if (i + 1 >= args.size() || !ParseInt(args[i + 1], value)) {
                error = a + " needs a number";
                return false;
            }
            *slot = value;
            // Skips the value, which would otherwise count as a file name.
            ++i;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" counts as a file name.
            error = "unknown option " + a;
            return false;
        } else {
            files.push_back(a);
        }
    }
    if (out.target && *out.target != 3 && *out.target != 5 && *out.target != 7) {
        error = "--target takes 3, 5 or 7";
        return false;
    }
    // Tested before --analyse, so giving both ends in this usage text.
    if (out.check) {
        if (out.analyse || files.size() != 1 || out.target || out.playMode) {
            error = "usage: vosk-generate --check [--edition N] in.kel";
            return false;
        }
        out.input = files[0];
        return true;
    }
    if (out.analyse) {
        if (files.size() != 1 || out.target || out.playMode) {
            error = "usage: vosk-generate --analyse [--edition N] file.mmf";
            return false;
        }
        out.input = files[0];
        return true;
    }
    if (files.size() != 2) {
        error = "usage: vosk-generate [--edition N] [--play-mode M] [--target 3|5|7] in.kel out.mmf";
        return false;
    }
    out.input = files[0];
    out.output = files[1];
    return true;
}
