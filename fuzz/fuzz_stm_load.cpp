// fuzz-libs: T7_EmuRmw7 vosk_platform
// The stand-in's stream calls take any bytes with any format control: the first 12 bytes are the format
// words, the next 4 the data length, the rest the samples. Loading, the standby that decodes them and the
// way back stay inside the bytes.
#include "platform/emustub/TqpiApi.h"

#include <cstdlib>
#include <cstring>

extern "C" {
std::int32_t Tqpi_Stm_Load(const void* data, std::int32_t size, std::int32_t kind);
std::int32_t Tqpi_Stm_Unload(std::int32_t handle);
std::int32_t Tqpi_Stm_Open(std::int32_t handle, void* context, TqpiStreamCallback callback);
std::int32_t Tqpi_Stm_Close(std::int32_t handle);
std::int32_t Tqpi_Stm_Control(std::int32_t handle, std::int32_t code, void* data);
std::int32_t Tqpi_Stm_Standby(std::int32_t handle);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = setenv("VOSK_EMU_SOUND_OUTPUT", "null", 1) == 0;
    static_cast<void>(quiet);
    if (size < 16) {
        return 0;
    }
    std::int32_t format[3];
    std::int32_t length[2] = {2, 0};
    std::memcpy(format, data, sizeof format);
    std::memcpy(&length[1], data + 12, 4);
    const std::int32_t h = Tqpi_Stm_Load(data + 16, static_cast<std::int32_t>(size - 16), 0);
    if (h <= 0) {
        return 0;
    }
    Tqpi_Stm_Control(h, kTqpiStreamFormat, format);
    Tqpi_Stm_Open(h, nullptr, nullptr);
    Tqpi_Stm_Control(h, kTqpiStreamData, length);
    Tqpi_Stm_Standby(h);
    Tqpi_Stm_Close(h);
    if (Tqpi_Stm_Unload(h) != 0) {
        std::abort();
    }
    return 0;
}
