// fuzz-libs: vosk_graphics
// The move-step clipboard reader on any bytes: it never reads past them, never returns more steps than
// the room or than whole records present, and what it read writes back to the bytes it came from.
#include "graphics/KelMoveSeqData.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    for (const std::size_t room : {std::size_t{20}, std::size_t{1}, std::size_t{0}}) {
        const KelMoveSeqReadResult read = KelReadMoveSeq(bytes, room);
        if (read.steps.size() > room || read.steps.size() > size / 20)
            std::abort();
        if (read.steps.empty())
            continue;
        // The records read are the bytes after the tag and count, one after the other.
        const std::vector<std::uint8_t> back = KelWriteMoveSeq(read.steps);
        if (back.size() > size || std::memcmp(back.data() + 9, data + 9, back.size() - 9) != 0)
            std::abort();
    }
    return 0;
}
