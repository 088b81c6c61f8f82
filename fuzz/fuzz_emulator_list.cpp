// fuzz-libs: vosk_emulator
// The "emuconf.tmp" reader on any bytes: it refuses the file or gives records that write and read back
// the same, with every magnification in 1 to 4; the settings block reads in any case.
#include "terminal/emulator/KelEmulatorListFile.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto records = KelDecodeEmulatorList(std::span<const std::uint8_t>(data, size));
    if (records) {
        const std::vector<std::uint8_t> written = KelEncodeEmulatorList(*records);
        const auto again = KelDecodeEmulatorList(written);
        if (!again || again->size() != records->size() || KelEncodeEmulatorList(*again) != written) {
            std::abort();
        }
        for (const KelEmulatorListRecord& r : *records) {
            if (r.zoom < 1 || r.zoom > 4) {
                std::abort();
            }
        }
    }
    if (size >= kKelEmulatorSettingsBlockSize) {
        std::array<std::uint8_t, kKelEmulatorSettingsBlockSize> block{};
        std::memcpy(block.data(), data, block.size());
        const KelEmulatorListRecord r = KelDecodeEmulatorSettings(block);
        if (r.zoom < 1 || r.zoom > 4 || r.secondValue < 20 || r.secondValue > 500) {
            std::abort();
        }
    }
    return 0;
}
