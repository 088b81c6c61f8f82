/*
 * Finds, loads and calls the outside sound library. QuorSoundLibraryPath turns a name into a path,
 * Bind opens that file and fills a table of function pointers, and each wrapper calls through its
 * entry or answers -1. Release closes the library and empties the table. The class has no lock of
 * its own, so callers must keep threads apart, as the player does with QuorSoundSection.
 */
#include "libs/quormmsemu/QuorSoundLibrary.h"

#include <dlfcn.h>

#include <filesystem>

namespace quormms {

namespace {

// This library's folder, found from one of its own functions.
std::filesystem::path OwnFolder()
{
    // dladdr names the file that holds the given function's address. The canonical form follows
    // symbolic links to the real folder; if that fails, the name as loaded is used, and an unknown
    // address gives an empty path.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&QuorSoundLibraryPath), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::error_code error;
    const std::filesystem::path self = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::filesystem::path(info.dli_fname).parent_path() : self.parent_path();
}

} // namespace

std::string QuorSoundLibraryPath(const std::string& name)
{
    // With this library in /opt/app/bin, the name "x.so" gives /opt/app/lib/vosk/x.so once the
    // ".." is folded. If the own folder is unknown, the result starts with ".." and Bind refuses
    // it.
    const std::string file = name.empty() ? std::string(kQuorDefaultSoundLibrary) : name;
    if (!file.empty() && file.front() == '/') {
        return file;
    }
    // The program's start finds its emulator libraries in lib/vosk beside its bin/ folder, where this
    // library lies too.
    return (OwnFolder() / ".." / "lib" / "vosk" / file).lexically_normal().string();
}

QuorSoundLibrary::~QuorSoundLibrary()
{
    Release();
}

int QuorSoundLibrary::Bind(const std::string& path)
{
    // A second Bind is refused because it would overwrite the open handle, which could then no
    // longer be closed. Call Release first.
    if (m_module != nullptr || path.empty() || path.front() != '/') {
        return -1;
    }
    // RTLD_NOW makes missing function dependencies fail here instead of at the first call, and
    // RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
    m_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_module == nullptr) {
        return -1;
    }
#define QUOR_SOUND_RESOLVE(name, type) m_entries.name = reinterpret_cast<type>(dlsym(m_module, "TqSound_" #name));
    // Expands once for each entry point: Load, for example, is looked up as "TqSound_Load" and
    // stored in m_entries.Load.
    TQSOUND_ENTRY_POINTS(QUOR_SOUND_RESOLVE)
#undef QUOR_SOUND_RESOLVE
    return 0;
}

void QuorSoundLibrary::Release()
{
    if (m_module != nullptr) {
        dlclose(m_module);
    }
    m_module = nullptr;
    // The pointers lead into code that may now be unmapped, so they must be cleared with the
    // handle. Wrappers called after this answer -1, and a second Release does nothing more.
    m_entries = {};
}

std::int32_t QuorSoundLibrary::Initialize()
{
    // The table is empty before Bind too, so an early call answers -1 instead of jumping through a
    // null pointer.
    return m_entries.Initialize ? m_entries.Initialize() : -1;
}

std::int32_t QuorSoundLibrary::Terminate()
{
    return m_entries.Terminate ? m_entries.Terminate() : -1;
}

std::int32_t QuorSoundLibrary::DeviceControl(std::uint8_t code, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3)
{
    return m_entries.DeviceControl ? m_entries.DeviceControl(code, p1, p2, p3) : -1;
}

std::int32_t QuorSoundLibrary::DeviceControlEx(std::int32_t code, std::int32_t p1, std::int32_t p2)
{
    return m_entries.DeviceControlEx ? m_entries.DeviceControlEx(code, p1, p2) : -1;
}

std::int32_t QuorSoundLibrary::Create(std::int32_t mode)
{
    return m_entries.Create ? m_entries.Create(mode) : -1;
}

std::int32_t QuorSoundLibrary::Delete(std::int32_t instance)
{
    return m_entries.Delete ? m_entries.Delete(instance) : -1;
}

std::int32_t QuorSoundLibrary::Load(std::int32_t instance, const void* data, std::int32_t size, std::int32_t mode,
                                    TqSoundEventFn event)
{
    // The library's last argument is fixed at 0 and not offered to callers; the wrappers below do
    // the same with theirs.
    return m_entries.Load ? m_entries.Load(instance, data, size, mode, event, 0) : -1;
}

std::int32_t QuorSoundLibrary::Unload(std::int32_t instance, std::int32_t id)
{
    return m_entries.Unload ? m_entries.Unload(instance, id, 0) : -1;
}

std::int32_t QuorSoundLibrary::Open(std::int32_t instance, std::int32_t id, std::int32_t param)
{
    return m_entries.Open ? m_entries.Open(instance, id, param, 0) : -1;
}

std::int32_t QuorSoundLibrary::Close(std::int32_t instance, std::int32_t id)
{
    return m_entries.Close ? m_entries.Close(instance, id, 0) : -1;
}

std::int32_t QuorSoundLibrary::Control(std::int32_t instance, std::int32_t id, std::int32_t control,
                                       std::intptr_t parameter)
{
    // A missing entry's -1 looks the same as a -1 from the library itself.
    return m_entries.Control ? m_entries.Control(instance, id, control, parameter, 0) : -1;
}

std::int32_t QuorSoundLibrary::Standby(std::int32_t instance, std::int32_t id)
{
    return m_entries.Standby ? m_entries.Standby(instance, id, 0) : -1;
}

std::int32_t QuorSoundLibrary::Seek(std::int32_t instance, std::int32_t id, std::int32_t position)
{
    return m_entries.Seek ? m_entries.Seek(instance, id, position, 0, 0) : -1;
}

std::int32_t QuorSoundLibrary::Start(std::int32_t instance, std::int32_t id)
{
    return m_entries.Start ? m_entries.Start(instance, id, 0, 0) : -1;
}

std::int32_t QuorSoundLibrary::Stop(std::int32_t instance, std::int32_t id)
{
    return m_entries.Stop ? m_entries.Stop(instance, id, 0) : -1;
}

} // namespace quormms
