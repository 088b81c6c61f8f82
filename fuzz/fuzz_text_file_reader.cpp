// fuzz-libs: vosk_event_exchange
// A plain text file on any bytes, read into groups of lines and joined as the drop of a text file joins
// them: every line is non-empty, tab-free, within 128 half-width units, and the joined text within 128
// bytes.
#include "editors/exchange/KelTextFileReader.h"

#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    KelTextLineGroups groups;
    KelTextFileReader::ReadGroups(std::span<const std::uint8_t>(data, size), groups);
    for (const KelTextLineGroup& group : groups) {
        if (group.empty()) {
            std::abort();
        }
        for (const std::string& line : group) {
            if (line.empty() || line.find('\t') != std::string::npos || KelTextFileReader::MeasureWidth(line) > 128) {
                std::abort();
            }
        }
    }
    if (KelTextFileReader::JoinGroup(groups).size() > KelTextFileReader::kMaxJoinedLength) {
        std::abort();
    }
    return 0;
}
