// The stand-in emulator library: the "Tqpi_" interface over the program's own QUOR engine. It plays
// the picture and the time of a melody and draws the terminal's display through the host's three
// callbacks; a melody's sound part comes through EmuMelodySound. A playback board is never present
// unless VOSK_EMU_BOARD_TYPE names one of the two board types, so that board mode can be tried.
#include "platform/emustub/EmuLibrary.h"
#include "platform/emustub/TqpiApi.h"
#include "platform/emustub/TqpiSoundControl.h"

// C linkage keeps the plain name, without C++ mangling, and the visibility attribute keeps the
// symbol exported even when the library is built with hidden visibility. A host that looks entry
// points up by name needs both.
#define KEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The one answer of the entry points that are only placeholders.
constexpr std::int32_t kFailure = -1;

// The single object behind the forwarding exports, so what one call sets up is there for the next.
// It is fetched at each call, and no static initialiser in this file touches it.
emustub::EmuLibrary& Library()
{
    return emustub::EmuLibrary::Instance();
}

} // namespace

// The last argument is accepted and ignored. It stays in the signature because nothing checks a C
// symbol's arguments against the caller's.
KEL_EXPORT std::int32_t Tqpi_EmuInitialize(std::int32_t display, const void* record, TqpiSizeCallback size,
                                           TqpiClearCallback clear, TqpiDrawCallback draw, std::int32_t)
{
    return Library().EmuInitialize(display, record, size, clear, draw);
}
KEL_EXPORT std::int32_t Tqpi_EmuTerminate()
{
    return Library().EmuTerminate();
}
KEL_EXPORT std::int32_t Tqpi_Initialize()
{
    return Library().Initialize();
}
KEL_EXPORT std::int32_t Tqpi_Terminate()
{
    return Library().Terminate();
}
KEL_EXPORT std::int32_t Tqpi_DeviceControlEx(std::int32_t code, std::int32_t index, void* data)
{
    // The codes of our own are the sound engine's.
    std::int32_t answer = 0;
    // The sound engine is asked first, but only once the library is initialised. Its answer counts
    // only when it claims the code by returning true.
    if (Library().IsInitialized() && TqpiSoundDeviceControl(code, data, answer)) {
        return answer;
    }
    // Reached for codes the sound engine does not claim, and for every code before initialisation,
    // so that the library itself decides what to answer then.
    return Library().DeviceControlEx(code, index, data);
}

// The fourth argument is ignored; the kind is passed on for the library to interpret.
KEL_EXPORT std::int32_t Tqpi_Melody_Load(const void* data, std::int32_t size, std::int32_t kind, std::int32_t)
{
    return Library().MelodyLoad(data, size, kind);
}
KEL_EXPORT std::int32_t Tqpi_Melody_Unload(std::int32_t handle)
{
    return Library().MelodyUnload(handle);
}
KEL_EXPORT std::int32_t Tqpi_Melody_OpenArgInit(TqpiOpenArg* record)
{
    return Library().MelodyOpenArgInit(record);
}
KEL_EXPORT std::int32_t Tqpi_Melody_Open(std::int32_t handle, const TqpiOpenArg* record)
{
    return Library().MelodyOpen(handle, record);
}
KEL_EXPORT std::int32_t Tqpi_Melody_Close(std::int32_t handle)
{
    return Library().MelodyClose(handle);
}
KEL_EXPORT std::int32_t Tqpi_Melody_Standby(std::int32_t handle, std::int32_t mode, std::int32_t position)
{
    return Library().MelodyStandby(handle, mode, position);
}
KEL_EXPORT std::int32_t Tqpi_Melody_Seek(std::int32_t handle, std::int32_t ms)
{
    return Library().MelodySeek(handle, ms);
}
KEL_EXPORT std::int32_t Tqpi_Melody_Start(std::int32_t handle)
{
    return Library().MelodyStart(handle);
}
KEL_EXPORT std::int32_t Tqpi_Melody_Stop(std::int32_t handle)
{
    return Library().MelodyStop(handle);
}
KEL_EXPORT std::int32_t Tqpi_Melody_WaitReady(std::int32_t handle, std::int32_t timeoutMs)
{
    return Library().MelodyWaitReady(handle, timeoutMs);
}
KEL_EXPORT std::int32_t Tqpi_Melody_Control(std::int32_t handle, std::int32_t code, void* data)
{
    return Library().MelodyControl(handle, code, data);
}

// The stream calls are in TqpiStreamExports.cpp.

// The rest of the interface: nothing in the program calls these yet.
#define KEL_STUB_UNSUPPORTED(X)                                                                              \
    X(EmuGenerate)                                                                                           \
    X(EmuGetInfo) X(EmuSetPath) X(EmuSetDinInfo) X(EmuGetDinInfo) X(ResetMode) X(SetMode) X(GetMode)         \
        X(GetOpenMode) X(CheckLoad) X(CheckUnload) X(GetContentsData) X(GetPhraseList) X(GetKaraokeData)     \
            X(DeviceControl) X(Phrase_GetInfo) X(Phrase_CheckData) X(Phrase_SetData) X(Phrase_Seek)          \
                X(Phrase_Play) X(Phrase_Stop) X(Phrase_Pause) X(Phrase_Restart) X(Phrase_GetPosition)        \
                    X(Phrase_GetLength) X(Phrase_SetVolume) X(Phrase_GetVolume) X(Phrase_SetPanpot)          \
                        X(Phrase_GetPanpot) X(Phrase_SetLink) X(Phrase_GetLink) X(Phrase_GetStatus)          \
                            X(Phrase_SetEvHandler) X(Phrase_RemoveData) X(Phrase_Kill) X(Phrase_AudioLoad)   \
                                X(Phrase_AudioUnload) X(Phrase_AudioOpen) X(Phrase_AudioClose)               \
                                    X(Phrase_AudioControl) X(Phrase_AudioStandby) X(Phrase_AudioSeek)        \
                                        X(Phrase_AudioStart) X(Phrase_AudioStop) X(Xvs_Load) X(Xvs_Unload)   \
                                            X(Xvs_Open) X(Xvs_Close) X(Xvs_Control) X(Xvs_Standby)           \
                                                X(Xvs_Seek) X(Xvs_Start) X(Xvs_Stop) X(Stm_Seek) X(Din_Open) \
                                                    X(Din_Close) X(Din_Control) X(Din_Standby) X(Din_Start)  \
                                                        X(Din_Stop) X(Dtmf_Open) X(Dtmf_Close)               \
                                                            X(Dtmf_Control) X(Dtmf_Standby) X(Dtmf_Start)    \
                                                                X(Dtmf_Stop) X(Rec_Load) X(Rec_Unload)       \
                                                                    X(Rec_Open) X(Rec_Close) X(Rec_Control)  \
                                                                        X(Rec_Standby) X(Rec_Start)

// Turns each listed name into +1, so the list expands to 0 +1 +1 and so on, a constant the
// compiler can check.
#define KEL_STUB_COUNT(name) +1
// Guards the list against a lost or doubled name: 73 here and 25 elsewhere make 98. Moving an
// entry point out of the list to implement it means changing this number and the text with it.
static_assert(0 KEL_STUB_UNSUPPORTED(KEL_STUB_COUNT) == 73, "98 entry points less the 25 written out above");
#undef KEL_STUB_COUNT

// Pastes the name onto the prefix, so Xvs_Load becomes Tqpi_Xvs_Load. Each definition returns -1
// without reaching the library object, so these calls neither need initialisation nor change any
// state.
#define KEL_STUB_DEFINE(name)                                                                                \
    KEL_EXPORT std::int32_t Tqpi_##name()                                                                    \
    {                                                                                                        \
        return kFailure;                                                                                     \
    }
// One expansion defines every listed entry point. A name that also has a written definition in
// this file would be defined twice and stop the build.
KEL_STUB_UNSUPPORTED(KEL_STUB_DEFINE)
#undef KEL_STUB_DEFINE

// A library built for the tests leaves this one out, so that a library lacking an entry point exists.
#ifndef VOSK_EMUSTUB_LACK_ONE_ENTRY_POINT
KEL_EXPORT std::int32_t Tqpi_Rec_Stop()
{
    // Answers like the listed placeholders but stands outside the list, so that a build without it
    // still counts 73 names there.
    return kFailure;
}
#endif
