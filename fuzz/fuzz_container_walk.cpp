// fuzz-libs: vosk_content_generate
// The container walk of the total-length check, on the raw input and on the input framed as a
// "MMMD" file with a correct size and CRC, so the walk gets past the container check.
#include "content/builder/QuorChunks.h"
#include "content/generate/QuorLengthCheck.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> before(data, data + size);
    for (int mode = 0; mode <= 2; ++mode) {
        const std::uint32_t id = QuorLengthCheck(data, size, mode);
        if (id != 0 && (id < 27007 || id > 27010)) {
            std::abort();
        }
    }
    if (size > 1 << 20) {
        return 0;
    }
    std::vector<std::uint8_t> file{'M', 'M', 'M', 'D'};
    QuorAppendU32(file, static_cast<std::uint32_t>(size + 2));
    file.insert(file.end(), data, data + size);
    file.resize(file.size() + 2);
    QuorWriteCrc(file);
    const std::vector<std::uint8_t> framed = file;
    for (int mode = 0; mode <= 2; ++mode) {
        QuorLengthCheck(file.data(), file.size(), mode);
    }
    // The check works on a copy.
    if (file != framed || before != std::vector<std::uint8_t>(data, data + size)) {
        std::abort();
    }
    return 0;
}
