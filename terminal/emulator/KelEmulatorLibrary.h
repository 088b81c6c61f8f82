#pragma once
// The outside emulator library chosen by the play mode, with the table of its 98 entry points. It is
// bound at run time so that the program starts and edits without it; a file may be exchanged between
// plays, since every load resolves the table afresh.

#include "platform/emustub/TqpiApi.h"
#include "platform/emustub/TqpiEntryPoints.h"
#include "terminal/emulator/KelLibraryLoader.h"

#include <array>
#include <cstdint>
#include <string>

class KelEmulatorLibrary : public KelLibraryLoader {
public:
    static constexpr int kEntryPointCount = kKelTqpiEntryPointCount;
    static constexpr const char* kTq7Library = "T7_EmuRmw7";
    static constexpr const char* kZu5Library = "T5_EmuTqpi30";

    KelEmulatorLibrary() = default;
    ~KelEmulatorLibrary() override;

    // Frees what is held, loads the library of the current play mode (the ZU-5 one in play mode 2, the
    // TQ-7 one otherwise) and resolves every entry point. True when the file loaded, also when some
    // entry points are missing.
    virtual bool LoadEmulator();
    void Free() override;
    // A module is held and all 98 entry points are resolved.
    bool IsLoaded() const override;

    // The bare name of the library a play mode loads.
    static const char* LibraryNameFor(std::int32_t playMode);
    // The entry point names, in resolution order ("Tqpi_EmuInitialize" first).
    static const std::array<const char*, kEntryPointCount>& EntryPointNames();
    // The resolved address of the n-th entry point, null while unresolved.
    void* EntryPoint(int index) const { return m_table.at(static_cast<std::size_t>(index)); }
    int ResolvedCount() const;

    // Forwarders: the entry point with the arguments unchanged; -1 while it is missing.
    std::int32_t EmuInitialize(std::int32_t display, const void* record, TqpiSizeCallback size,
                               TqpiClearCallback clear, TqpiDrawCallback draw, std::int32_t reserved);
    std::int32_t EmuTerminate();
    std::int32_t Initialize();
    std::int32_t Terminate();
    std::int32_t DeviceControlEx(std::int32_t code, std::int32_t index, void* data);
    std::int32_t MelodyLoad(const void* data, std::int32_t size, std::int32_t kind, std::int32_t reserved);
    std::int32_t MelodyUnload(std::int32_t handle);
    std::int32_t MelodyOpenArgInit(TqpiOpenArg* record);
    std::int32_t MelodyOpen(std::int32_t handle, const TqpiOpenArg* record);
    std::int32_t MelodyClose(std::int32_t handle);
    std::int32_t MelodyStandby(std::int32_t handle, std::int32_t mode, std::int32_t position);
    std::int32_t MelodySeek(std::int32_t handle, std::int32_t ms);
    std::int32_t MelodyStart(std::int32_t handle);
    std::int32_t MelodyStop(std::int32_t handle);
    std::int32_t MelodyWaitReady(std::int32_t handle, std::int32_t timeoutMs);
    std::int32_t MelodyControl(std::int32_t handle, std::int32_t code, void* data);
    std::int32_t StmLoad(const void* data, std::int32_t size, std::int32_t kind);
    std::int32_t StmUnload(std::int32_t handle);
    std::int32_t StmOpen(std::int32_t handle, void* context, TqpiStreamCallback callback);
    std::int32_t StmClose(std::int32_t handle);
    std::int32_t StmControl(std::int32_t handle, std::int32_t code, void* data);
    std::int32_t StmStandby(std::int32_t handle);
    std::int32_t StmStart(std::int32_t handle);
    std::int32_t StmStop(std::int32_t handle);

    // The process-wide instance the player uses.
    static KelEmulatorLibrary& Global();

private:
    void ClearTable() { m_table.fill(nullptr); }

    std::array<void*, kEntryPointCount> m_table{};
};

// One bit for the running Windows version (1 95 and unknown, 2 98, 4 other 9x, 8 Win32s, 16 NT 4 or
// older, 32 2000, 64 XP and later), from the version record's platform id and version numbers.
int KelOsVersionFlagOf(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor);
// This platform has no Windows version record: the answer of a failed probe.
int GetOsVersionFlag();
