// fuzz-libs: vosk_content_analyser
// The content analyser over any bytes in every edition: it reads them as a file, answers -1, 0 or 1, and
// never reads past what it was given.
#include "content/analyser/QuorContentChecker.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::FILE* sink = std::fopen("/dev/null", "w");
    for (const int edition : {16, 33, 34, 35, 48, 64}) {
        SetCheckerEdition(edition);
        std::FILE* in = size == 0 ? nullptr : fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
        const int result = QuorContentChecker(in, sink, sink, "current");
        if (in != nullptr) {
            std::fclose(in);
        }
        if (result < -1 || result > 1) {
            std::abort();
        }
    }
    return 0;
}
