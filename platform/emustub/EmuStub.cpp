// The stand-in emulator library. The program's start and its player make a small set of calls before any
// content is played; those are honoured with a real state. The melody and stream calls come with the
// player and answer the negative failure value until then. A playback board is never present unless
// VOSK_EMU_BOARD_TYPE names one of the two board types, so that board mode can be tried.
#include "platform/emustub/TqpiApi.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#define KEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::int32_t kFailure = -1;

struct EmuState {
    std::mutex lock;
    bool emuInitialized = false;
    bool initialized = false;
    bool display = false;
    unsigned char record[kTqpiInitRecordSize] = {};
};

EmuState& State()
{
    static EmuState state;
    return state;
}

std::int32_t BoardType()
{
    const char* text = std::getenv("VOSK_EMU_BOARD_TYPE");
    if (text && std::strcmp(text, "23") == 0) {
        return kTqpiBoardType23;
    }
    if (text && std::strcmp(text, "35") == 0) {
        return kTqpiBoardType35;
    }
    return kTqpiNoBoard;
}

} // namespace

KEL_EXPORT std::int32_t Tqpi_EmuInitialize(std::int32_t display, const void* record, TqpiSizeCallback size,
                                           TqpiClearCallback clear, TqpiDrawCallback draw, std::int32_t)
{
    EmuState& s = State();
    std::lock_guard guard(s.lock);
    if (!record || (display != 0 && display != 1) || (display == 1 && (!size || !clear || !draw))) {
        return kFailure;
    }
    std::memcpy(s.record, record, sizeof s.record);
    s.display = display == 1;
    s.emuInitialized = true;
    return 0;
}

KEL_EXPORT std::int32_t Tqpi_EmuTerminate()
{
    EmuState& s = State();
    std::lock_guard guard(s.lock);
    s.initialized = false;
    s.emuInitialized = false;
    return 0;
}

KEL_EXPORT std::int32_t Tqpi_Initialize()
{
    EmuState& s = State();
    std::lock_guard guard(s.lock);
    if (!s.emuInitialized) {
        return kFailure;
    }
    s.initialized = true;
    return 0;
}

KEL_EXPORT std::int32_t Tqpi_Terminate()
{
    EmuState& s = State();
    std::lock_guard guard(s.lock);
    s.initialized = false;
    return 0;
}

KEL_EXPORT std::int32_t Tqpi_DeviceControlEx(std::int32_t code, std::int32_t index, void* data)
{
    EmuState& s = State();
    std::lock_guard guard(s.lock);
    if (!s.initialized) {
        return kFailure;
    }
    switch (code) {
    case kTqpiDeviceType:
        return BoardType();
    case kTqpiDeviceSetup:
        return index == 0 ? 0 : kFailure;
    case kTqpiDeviceLevels:
        return (data && index >= 0 && index <= 2) ? 0 : kFailure;
    case kTqpiDeviceMode18:
    case kTqpiDeviceMode1A:
        return (data && (index == 0 || index == 1)) ? 0 : kFailure;
    default:
        return kFailure;
    }
}

// Melody and stream calls: built with the player.
KEL_EXPORT std::int32_t Tqpi_Melody_Load(const void*, std::int32_t, std::int32_t, std::int32_t)
{
    return kFailure;
}
KEL_EXPORT std::int32_t Tqpi_Melody_Unload(std::int32_t) { return kFailure; }
KEL_EXPORT std::int32_t Tqpi_Melody_OpenArgInit(TqpiOpenArg*) { return kFailure; }
KEL_EXPORT std::int32_t Tqpi_Melody_Open(std::int32_t, const TqpiOpenArg*) { return kFailure; }
KEL_EXPORT std::int32_t Tqpi_Melody_Close(std::int32_t) { return kFailure; }
KEL_EXPORT std::int32_t Tqpi_Melody_Standby(std::int32_t, std::int32_t, std::int32_t) { return kFailure; }
KEL_EXPORT std::int32_t Tqpi_Melody_Seek(std::int32_t, std::int32_t) { return kFailure; }
KEL_EXPORT std::int32_t Tqpi_Melody_Start(std::int32_t) { return kFailure; }
KEL_EXPORT std::int32_t Tqpi_Melody_Stop(std::int32_t) { return kFailure; }
KEL_EXPORT std::int32_t Tqpi_Melody_WaitReady(std::int32_t, std::int32_t) { return kFailure; }
KEL_EXPORT std::int32_t Tqpi_Melody_Control(std::int32_t, std::int32_t, void*) { return kFailure; }
// The stream calls are in TqpiStreamExports.cpp.

// The rest of the interface: nothing in the program calls these yet.
#define KEL_STUB_UNSUPPORTED(X)                                                                            \
    X(EmuGenerate) X(EmuGetInfo) X(EmuSetPath) X(EmuSetDinInfo) X(EmuGetDinInfo) X(ResetMode) X(SetMode)   \
    X(GetMode) X(GetOpenMode) X(CheckLoad) X(CheckUnload) X(GetContentsData) X(GetPhraseList)              \
    X(GetKaraokeData) X(DeviceControl) X(Phrase_GetInfo) X(Phrase_CheckData) X(Phrase_SetData)             \
    X(Phrase_Seek) X(Phrase_Play) X(Phrase_Stop) X(Phrase_Pause) X(Phrase_Restart) X(Phrase_GetPosition)   \
    X(Phrase_GetLength) X(Phrase_SetVolume) X(Phrase_GetVolume) X(Phrase_SetPanpot) X(Phrase_GetPanpot)    \
    X(Phrase_SetLink) X(Phrase_GetLink) X(Phrase_GetStatus) X(Phrase_SetEvHandler) X(Phrase_RemoveData)    \
    X(Phrase_Kill) X(Phrase_AudioLoad) X(Phrase_AudioUnload) X(Phrase_AudioOpen) X(Phrase_AudioClose)      \
    X(Phrase_AudioControl) X(Phrase_AudioStandby) X(Phrase_AudioSeek) X(Phrase_AudioStart)                 \
    X(Phrase_AudioStop) X(Xvs_Load) X(Xvs_Unload) X(Xvs_Open) X(Xvs_Close) X(Xvs_Control) X(Xvs_Standby)   \
    X(Xvs_Seek) X(Xvs_Start) X(Xvs_Stop) X(Stm_Seek) X(Din_Open) X(Din_Close) X(Din_Control)               \
    X(Din_Standby) X(Din_Start) X(Din_Stop) X(Dtmf_Open) X(Dtmf_Close) X(Dtmf_Control) X(Dtmf_Standby)     \
    X(Dtmf_Start) X(Dtmf_Stop) X(Rec_Load) X(Rec_Unload) X(Rec_Open) X(Rec_Close) X(Rec_Control)           \
    X(Rec_Standby) X(Rec_Start)

#define KEL_STUB_COUNT(name) +1
static_assert(0 KEL_STUB_UNSUPPORTED(KEL_STUB_COUNT) == 73, "98 entry points less the 25 written out above");
#undef KEL_STUB_COUNT

#define KEL_STUB_DEFINE(name)                                                                              \
    KEL_EXPORT std::int32_t Tqpi_##name() { return kFailure; }
KEL_STUB_UNSUPPORTED(KEL_STUB_DEFINE)
#undef KEL_STUB_DEFINE

// A library built for the tests leaves this one out, so that a library lacking an entry point exists.
#ifndef VOSK_EMUSTUB_LACK_ONE_ENTRY_POINT
KEL_EXPORT std::int32_t Tqpi_Rec_Stop()
{
    return kFailure;
}
#endif
