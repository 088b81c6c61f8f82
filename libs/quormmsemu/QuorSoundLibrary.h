#pragma once
// The binding of the outside TQ-7 sound library: loaded by its file's path, 17 names resolved. A missing
// name leaves its entry empty and its wrapper answers -1; the library is still bound.

#include "platform/emustub/TqSoundApi.h"

#include <cstdint>
#include <string>

namespace quormms {

// The file to load for a name given to EmuSetPath: the default when empty, an absolute path as it is,
// anything else inside the library folder (beside this library's own folder); never a bare search.
std::string QuorSoundLibraryPath(const std::string& name);
inline constexpr const char* kQuorDefaultSoundLibrary = "T7_EmuRmw7.so";

class QuorSoundLibrary {
public:
    QuorSoundLibrary() = default;
    ~QuorSoundLibrary();
    QuorSoundLibrary(const QuorSoundLibrary&) = delete;
    QuorSoundLibrary& operator=(const QuorSoundLibrary&) = delete;

    // -1 when a library is bound already or the file does not load.
    int Bind(const std::string& path);
    void Release();
    bool IsBound() const { return m_module != nullptr; }

    std::int32_t Initialize();
    std::int32_t Terminate();
    std::int32_t DeviceControl(std::uint8_t code, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3);
    std::int32_t DeviceControlEx(std::int32_t code, std::int32_t p1, std::int32_t p2);
    std::int32_t Create(std::int32_t mode);
    std::int32_t Delete(std::int32_t instance);
    std::int32_t Load(std::int32_t instance, const void* data, std::int32_t size, std::int32_t mode,
                      TqSoundEventFn event);
    std::int32_t Unload(std::int32_t instance, std::int32_t id);
    std::int32_t Open(std::int32_t instance, std::int32_t id, std::int32_t param);
    std::int32_t Close(std::int32_t instance, std::int32_t id);
    std::int32_t Control(std::int32_t instance, std::int32_t id, std::int32_t control, std::intptr_t parameter);
    std::int32_t Standby(std::int32_t instance, std::int32_t id);
    std::int32_t Seek(std::int32_t instance, std::int32_t id, std::int32_t position);
    std::int32_t Start(std::int32_t instance, std::int32_t id);
    std::int32_t Stop(std::int32_t instance, std::int32_t id);

private:
    struct Entries {
#define QUOR_SOUND_ENTRY(name, type) type name = nullptr;
        TQSOUND_ENTRY_POINTS(QUOR_SOUND_ENTRY)
#undef QUOR_SOUND_ENTRY
    };
    void* m_module = nullptr;
    Entries m_entries;
};

} // namespace quormms
