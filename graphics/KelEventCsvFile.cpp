/*
 * Holds the text rules of the event CSV format that need no track or event. The splitter turns raw
 * bytes into logical lines, the version and section functions map a header text or an event kind
 * to a number and answer -1 for what they refuse, and the name test decides which object names may
 * be joined to the side folder. No state is kept between calls.
 */
#include "graphics/KelEventCsvFile.h"

#include <algorithm>
#include <cctype>

int KelCsvVersionNumber(std::string_view text)
{
    std::string digits(text.substr(0, 10));
    for (std::size_t at; (at = digits.find(", ")) != std::string::npos;) {
        digits.erase(at, 2);
    }
    if (digits.empty() || digits.size() > 4 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return -1;
    }
    const int number = std::stoi(digits);
    if (number < 1000 || number > 9999) {
        return -1;
    }
    // The last digit rounds up: "6, 9, 0, 5" becomes 6905 and gives 691, while "6, 9, 0, 0" gives
    // 690.
    return number / 10 + (number % 10 == 0 ? 0 : 1);
}

int KelCsvSectionOf(std::uint32_t kind)
{
    const auto at = std::find(kKelCsvSectionKinds.begin(), kKelCsvSectionKinds.end(), kind);
    // Kind 256 is refused but keeps its slot in the table, so kind 1024 is section 8.
    return at == kKelCsvSectionKinds.end() || kind == 256
               ? -1
               : static_cast<int>(at - kKelCsvSectionKinds.begin());
}

std::vector<std::string> KelSplitCsvFileLines(std::string_view bytes, KelLeadByteTest isLeadByte)
{
    std::vector<std::string> lines;
    std::string logical;
    bool open = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string_view physical = bytes.substr(start, end - start);
        // A CR at the very end of the bytes, with no LF after it, stays in the line.
        if (!physical.empty() && physical.back() == '\r' && end < bytes.size()) {
            physical.remove_suffix(1);
        }
        if (open) {
            logical += '\n';
        }
        logical.append(physical);
        open = !IsCsvLineComplete(logical, isLeadByte);
        if (!open) {
            lines.push_back(std::move(logical));
            logical.clear();
        }
        start = next;
    }
    return lines;
}

bool KelIsSideFolderFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}
