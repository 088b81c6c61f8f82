/*
 * Loads the emulator library that fits the current play mode, looks its entry points up by name
 * into a table, and passes calls on through that table. LoadEmulator has to run before the
 * forwarders reach anything; until then, and again after Free, they return -1. The table indexes
 * and the names are both generated from one macro list, which keeps slot and name in step. Two
 * separate functions at the end deal with the Windows version flag.
 */
#include "terminal/emulator/KelEmulatorLibrary.h"

#include "core/KelPlayMode.h"

namespace {

// Indexes of the forwarded entry points, taken from the one list.
enum : int {
// Turns each listed name into an enumerator that serves as its table index, so Melody_Load becomes
// kMelody_Load. Reordering the list moves indexes and names together.
#define KEL_TQPI_INDEX(name) k##name,
    KEL_TQPI_ENTRY_POINTS(KEL_TQPI_INDEX)
#undef KEL_TQPI_INDEX
};

// Returned without any call being made. A caller cannot tell it from a -1 that the library itself
// returns.
constexpr std::int32_t kMissing = -1;

} // namespace

KelEmulatorLibrary::~KelEmulatorLibrary()
{
    ClearTable();
}

const std::array<const char*, KelEmulatorLibrary::kEntryPointCount>& KelEmulatorLibrary::EntryPointNames()
{
    // Built once, on the first call, in the same order as the index enum: the name at kMelody_Load
    // is "Tqpi_Melody_Load".
    static const std::array<const char*, kEntryPointCount> names = {
#define KEL_TQPI_NAME(name) "Tqpi_" #name,
        KEL_TQPI_ENTRY_POINTS(KEL_TQPI_NAME)
#undef KEL_TQPI_NAME
    };
    return names;
}

const char* KelEmulatorLibrary::LibraryNameFor(std::int32_t playMode)
{
    // Any mode other than the ZU-5 one, unknown values included, gets the TQ-7 library.
    return playMode == kKelPlayModeZu5Emulator ? kZu5Library : kTq7Library;
}

// The old library is given up first, so a failed load leaves an empty table rather than the
// previous emulator. True says only that the file loaded; ask IsLoaded whether the table is
// complete.
bool KelEmulatorLibrary::LoadEmulator()
{
    Free();
    if (!Load(LibraryNameFor(KelGetCurrentPlayMode()))) {
        return false;
    }
    const auto& names = EntryPointNames();
    // The position in the name list is the table slot, which the forwarders later address through
    // the enum.
    for (std::size_t i = 0; i < names.size(); ++i) {
        m_table[i] = Symbol(names[i]);
    }
    return true;
}

void KelEmulatorLibrary::Free()
{
    // The table is emptied before the module goes, so no slot is left pointing into unloaded code.
    ClearTable();
    KelLibraryLoader::Free();
}

// Stricter than the base class: with 97 of 98 entry points resolved this is false, although
// LoadEmulator returned true and the 97 can still be called.
bool KelEmulatorLibrary::IsLoaded() const
{
    return KelLibraryLoader::IsLoaded() && ResolvedCount() == kEntryPointCount;
}

int KelEmulatorLibrary::ResolvedCount() const
{
    int n = 0;
    for (void* p : m_table) {
        // The comparison counts as 1 for a resolved slot and 0 for a null one.
        n += p != nullptr;
    }
    return n;
}

KelEmulatorLibrary& KelEmulatorLibrary::Global()
{
    // Constructed on the first call and shared by all callers, so a LoadEmulator or Free through
    // it changes the table for everyone.
    static KelEmulatorLibrary library;
    return library;
}

namespace {

// Calls a table slot as a function of type Fn, or returns kMissing for a null slot. The cast
// checks nothing: Fn must match the real parameters and calling convention of the entry point, or
// the call is undefined.
template <typename Fn, typename... Args>
std::int32_t Forward(void* entry, Args... args)
{
    return entry ? reinterpret_cast<Fn>(entry)(args...) : kMissing;
}

} // namespace

// The record and the three callbacks are handed straight on; this class keeps none of them.
std::int32_t KelEmulatorLibrary::EmuInitialize(std::int32_t display, const void* record, TqpiSizeCallback size,
                                               TqpiClearCallback clear, TqpiDrawCallback draw,
                                               std::int32_t reserved)
{
    return Forward<TqpiEmuInitializeFn>(m_table[kEmuInitialize], display, record, size, clear, draw, reserved);
}
std::int32_t KelEmulatorLibrary::EmuTerminate() { return Forward<TqpiVoidFn>(m_table[kEmuTerminate]); }
std::int32_t KelEmulatorLibrary::Initialize() { return Forward<TqpiVoidFn>(m_table[kInitialize]); }
std::int32_t KelEmulatorLibrary::Terminate() { return Forward<TqpiVoidFn>(m_table[kTerminate]); }
std::int32_t KelEmulatorLibrary::DeviceControlEx(std::int32_t code, std::int32_t index, void* data)
{
    return Forward<TqpiDeviceControlExFn>(m_table[kDeviceControlEx], code, index, data);
}
// The data goes on as a bare pointer and size, with no check here. StmLoad has one parameter fewer
// and therefore its own function type.
std::int32_t KelEmulatorLibrary::MelodyLoad(const void* data, std::int32_t size, std::int32_t kind,
                                            std::int32_t reserved)
{
    return Forward<TqpiMelodyLoadFn>(m_table[kMelody_Load], data, size, kind, reserved);
}
// Entry points that take just a handle share TqpiHandleFn, so only the index tells them apart; a
// wrong index would still compile.
std::int32_t KelEmulatorLibrary::MelodyUnload(std::int32_t handle)
{
    return Forward<TqpiHandleFn>(m_table[kMelody_Unload], handle);
}
std::int32_t KelEmulatorLibrary::MelodyOpenArgInit(TqpiOpenArg* record)
{
    return Forward<TqpiOpenArgInitFn>(m_table[kMelody_OpenArgInit], record);
}
std::int32_t KelEmulatorLibrary::MelodyOpen(std::int32_t handle, const TqpiOpenArg* record)
{
    return Forward<TqpiMelodyOpenFn>(m_table[kMelody_Open], handle, record);
}
std::int32_t KelEmulatorLibrary::MelodyClose(std::int32_t handle)
{
    return Forward<TqpiHandleFn>(m_table[kMelody_Close], handle);
}
std::int32_t KelEmulatorLibrary::MelodyStandby(std::int32_t handle, std::int32_t mode, std::int32_t position)
{
    return Forward<TqpiMelodyStandbyFn>(m_table[kMelody_Standby], handle, mode, position);
}
std::int32_t KelEmulatorLibrary::MelodySeek(std::int32_t handle, std::int32_t ms)
{
    // Seek and WaitReady share one function type, a handle and one number, though the number is a
    // position in one and a timeout in the other.
    return Forward<TqpiHandleValueFn>(m_table[kMelody_Seek], handle, ms);
}
std::int32_t KelEmulatorLibrary::MelodyStart(std::int32_t handle)
{
    return Forward<TqpiHandleFn>(m_table[kMelody_Start], handle);
}
std::int32_t KelEmulatorLibrary::MelodyStop(std::int32_t handle)
{
    return Forward<TqpiHandleFn>(m_table[kMelody_Stop], handle);
}
std::int32_t KelEmulatorLibrary::MelodyWaitReady(std::int32_t handle, std::int32_t timeoutMs)
{
    return Forward<TqpiHandleValueFn>(m_table[kMelody_WaitReady], handle, timeoutMs);
}
std::int32_t KelEmulatorLibrary::MelodyControl(std::int32_t handle, std::int32_t code, void* data)
{
    return Forward<TqpiControlFn>(m_table[kMelody_Control], handle, code, data);
}
std::int32_t KelEmulatorLibrary::StmLoad(const void* data, std::int32_t size, std::int32_t kind)
{
    return Forward<TqpiStmLoadFn>(m_table[kStm_Load], data, size, kind);
}
std::int32_t KelEmulatorLibrary::StmUnload(std::int32_t handle)
{
    return Forward<TqpiHandleFn>(m_table[kStm_Unload], handle);
}
// The context is passed through unread, and neither it nor the callback is stored here.
std::int32_t KelEmulatorLibrary::StmOpen(std::int32_t handle, void* context, TqpiStreamCallback callback)
{
    return Forward<TqpiStmOpenFn>(m_table[kStm_Open], handle, context, callback);
}
std::int32_t KelEmulatorLibrary::StmClose(std::int32_t handle)
{
    return Forward<TqpiHandleFn>(m_table[kStm_Close], handle);
}
std::int32_t KelEmulatorLibrary::StmControl(std::int32_t handle, std::int32_t code, void* data)
{
    return Forward<TqpiControlFn>(m_table[kStm_Control], handle, code, data);
}
std::int32_t KelEmulatorLibrary::StmStandby(std::int32_t handle)
{
    return Forward<TqpiHandleFn>(m_table[kStm_Standby], handle);
}
std::int32_t KelEmulatorLibrary::StmStart(std::int32_t handle)
{
    return Forward<TqpiHandleFn>(m_table[kStm_Start], handle);
}
std::int32_t KelEmulatorLibrary::StmStop(std::int32_t handle)
{
    return Forward<TqpiHandleFn>(m_table[kStm_Stop], handle);
}

// Tests platform first, then version. Platform 1 with 4.10 gives 2 and with 4.90 gives 4; platform
// 2 with 5.0 gives 32, and with 5.1 or 6.1 gives 64.
int KelOsVersionFlagOf(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor)
{
    enum : std::uint32_t { kWin32s = 0, kWindows9x = 1, kWindowsNt = 2 };
    switch (platformId) {
    case kWin32s:
        return 8;
    case kWindows9x:
        if (major == 4 && minor == 0) {
            return 1;
        }
        return (major == 4 && minor == 10) ? 2 : 4;
    case kWindowsNt:
        if (major <= 4) {
            return 16;
        }
        // Versions up to 4 have already returned, so only 5.0 and later get here.
        return (major == 5 && minor == 0) ? 32 : 64;
    default:
        return 1;
    }
}

int GetOsVersionFlag()
{
    // The same value KelOsVersionFlagOf gives for an unknown platform.
    return 1;
}
