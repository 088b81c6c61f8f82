// fuzz-libs: vosk_terminal_config
// The *.cfg reader on any bytes: it refuses with its exceptions or gives a record that writes and reads
// back stably.
#include "FuzzWrittenBytes.h"

#include "core/KelArchive.h"
#include "resources/strings/KelMessages.h"
#include "terminal/config/KelDisplayConfig.h"

#include <cstdlib>
#include <span>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(const KelDisplayConfig& config)
{
    return FuzzWrittenBytes(config);
}

KelDisplayConfig RoundTrip(const KelDisplayConfig& config)
{
    KelArchive in(Bytes(config));
    KelDisplayConfig read;
    read.Read(in, false);
    if (in.GetBytesLeft() != 0) {
        std::abort();
    }
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    KelDisplayConfig config;
    try {
        KelArchive in(std::span<const std::uint8_t>(data, size));
        config.Read(in, false);
    } catch (const KelArchiveException&) {
        return 0;
    } catch (const KelUserException&) {
        return 0;
    }
    // Reading a file in any item order may differ from reading what we wrote (an item 5 after item 22
    // moves the rectangle); from the first record we wrote on, write and read must be stable.
    KelDisplayConfig written = RoundTrip(config);
    KelDisplayConfig again = RoundTrip(written);
    if (again.IsDifferent(written) || Bytes(again) != Bytes(written)) {
        std::abort();
    }
    return 0;
}
