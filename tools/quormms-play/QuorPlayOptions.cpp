/*
 * Walks the arguments once from left to right and lays their values over the defaults of
 * QuorPlayOptions. Number lists go through ParseList, which checks the range, and the caller's
 * branch checks how many there are. The first fault ends the walk with its reason in the error
 * text.
 */
#include "tools/quormms-play/QuorPlayOptions.h"

#include <charconv>

namespace {

// Comma-separated whole numbers in [low, high]; false on anything else.
bool ParseList(const std::string& text, std::int64_t low, std::int64_t high, std::vector<std::int64_t>& out)
{
    std::size_t at = 0;
    // Runs once more when the place equals the size, so an empty text or a trailing comma yields
    // an empty field, which is refused: "5," fails, "0,500" gives 0 and 500.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find(',', at), text.size());
        std::int64_t value = 0;
        const auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + end, value);
        // The end check refuses leftovers as in "12x"; a number too large for 64 bits sets the
        // error code.
        if (ec != std::errc() || ptr != text.data() + end || value < low || value > high) {
            return false;
        }
        out.push_back(value);
        at = end + 1;
    }
    return !out.empty();
}

} // namespace

std::optional<QuorPlayOptions> QuorParsePlayOptions(const std::vector<std::string>& args, std::string& error)
{
    QuorPlayOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        std::vector<std::int64_t> values;
        if (a == "--play") {
            o.play = true;
        } else if (!a.starts_with("--")) {
            if (!o.input.empty()) {
                error = "more than one content file";
                return std::nullopt;
            }
            // Tested before the named options, so that their step to the next argument stays in
            // range.
            o.input = a;
        } else if (!hasValue) {
            error = a + " needs a value";
            return std::nullopt;
        } else if (a == "--out") {
            o.out = args[++i];
        } else if (a == "--sound") {
            // The argument is taken only when the name matched.
            o.sound = args[++i];
        } else if (a == "--at" && ParseList(args[++i], 0, 0x7FFFFFFF, values)) {
            o.at.assign(values.begin(), values.end());
        } else if (a == "--size" && ParseList(args[++i], 1, 4096, values) && values.size() == 2) {
            o.width = static_cast<std::int16_t>(values[0]);
            o.height = static_cast<std::int16_t>(values[1]);
        } else if (a == "--cells" && ParseList(args[++i], 1, 64, values) && values.size() == 8) {
            for (int c = 0; c < 8; ++c) {
                o.cells[c] = static_cast<std::int16_t>(values[c]);
            }
        } else if (a == "--interval" && ParseList(args[++i], 0, 3, values) && values.size() == 1) {
            o.interval = static_cast<std::int32_t>(values[0]);
        } else {
            error = "bad option " + a + (i < args.size() ? " " + args[i] : std::string());
            return std::nullopt;
        }
    }
    if (o.input.empty()) {
        error = "no content file";
        return std::nullopt;
    }
    // Equal when both are given or neither is, and both cases are refused.
    if (o.at.empty() == !o.play) {
        error = "either --at or --play";
        return std::nullopt;
    }
    return o;
}
