// fuzz-libs: vosk_content_builder
// The master audio chunk as the import parses it: any body is refused or gives AAC data that builds the
// same body again
// (but for the fourth byte of the "Mad" id).
#include "content/builder/KelMarChunk.h"
#include "sound/KelAacData.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    KelMarChunk reader;
    reader.SetChunkBytes(data, static_cast<std::uint32_t>(size));
    KelAacData* parsed = reader.Parse();
    if (!parsed) {
        return 0;
    }
    KelMarChunk writer;
    writer.SetAacData(parsed);
    std::uint32_t length = 0;
    const std::uint8_t* body = writer.Build(length);
    // Only the first three letters of the "Mad" id are read; the writer puts a 0 byte after them.
    if (!body || length != size || body[10] != 0 || std::memcmp(body, data, 10) != 0 ||
        std::memcmp(body + 11, data + 11, size - 11) != 0) {
        std::abort();
    }
    return 0;
}
