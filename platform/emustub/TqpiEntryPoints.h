/*
 * Holds the library's call names in one ordered list, which other code expands by passing in a
 * macro of its own. Each name is handed to that macro in turn, so exports and bindings made from
 * the list cannot drift apart in names or order. The header expands the list once itself to count
 * it, and the build stops if the total is not the expected one.
 */
#pragma once
// The 98 entry points of the emulator libraries, in the order the program resolves them. One list for
// the stand-in libraries that export them and for the wrapper that binds them: X(name) is called with
// the name less its "Tqpi_" prefix.

#define KEL_TQPI_ENTRY_POINTS(X)                                                                         \
    X(EmuInitialize) X(EmuTerminate) X(EmuGenerate) X(EmuGetInfo) X(EmuSetPath) X(EmuSetDinInfo)           \
    X(EmuGetDinInfo)                                                                                     \
    X(Initialize) X(Terminate) X(ResetMode) X(SetMode) X(GetMode) X(GetOpenMode) X(CheckLoad)              \
    X(CheckUnload) X(GetContentsData) X(GetPhraseList) X(GetKaraokeData) X(DeviceControl)                \
    X(DeviceControlEx)                                                                                   \
    X(Melody_Load) X(Melody_Unload) X(Melody_OpenArgInit) X(Melody_Open) X(Melody_Close)                  \
    X(Melody_Standby) X(Melody_Seek) X(Melody_Start) X(Melody_Stop) X(Melody_WaitReady)                  \
    X(Melody_Control)                                                                                    \
    X(Phrase_GetInfo) X(Phrase_CheckData) X(Phrase_SetData) X(Phrase_Seek) X(Phrase_Play)                 \
    X(Phrase_Stop) X(Phrase_Pause) X(Phrase_Restart) X(Phrase_GetPosition) X(Phrase_GetLength)           \
    X(Phrase_SetVolume) X(Phrase_GetVolume) X(Phrase_SetPanpot) X(Phrase_GetPanpot) X(Phrase_SetLink)     \
    X(Phrase_GetLink) X(Phrase_GetStatus) X(Phrase_SetEvHandler) X(Phrase_RemoveData) X(Phrase_Kill)      \
    X(Phrase_AudioLoad) X(Phrase_AudioUnload) X(Phrase_AudioOpen) X(Phrase_AudioClose)                    \
    X(Phrase_AudioControl) X(Phrase_AudioStandby) X(Phrase_AudioSeek) X(Phrase_AudioStart)                \
    X(Phrase_AudioStop)                                                                                  \
    X(Xvs_Load) X(Xvs_Unload) X(Xvs_Open) X(Xvs_Close) X(Xvs_Control) X(Xvs_Standby) X(Xvs_Seek)           \
    X(Xvs_Start) X(Xvs_Stop)                                                                             \
    X(Stm_Load) X(Stm_Unload) X(Stm_Open) X(Stm_Close) X(Stm_Control) X(Stm_Standby) X(Stm_Seek)           \
    X(Stm_Start) X(Stm_Stop)                                                                             \
    X(Din_Open) X(Din_Close) X(Din_Control) X(Din_Standby) X(Din_Start) X(Din_Stop)                       \
    X(Dtmf_Open) X(Dtmf_Close) X(Dtmf_Control) X(Dtmf_Standby) X(Dtmf_Start) X(Dtmf_Stop)                 \
    X(Rec_Load) X(Rec_Unload) X(Rec_Open) X(Rec_Close) X(Rec_Control) X(Rec_Standby) X(Rec_Start)         \
    X(Rec_Stop)

// The name is ignored and each entry adds a term, so three entries after the leading 0 would give
// 0 +1 +1 +1 = 3.
#define KEL_TQPI_COUNT_ONE(name) +1
// A compile-time constant, so it can size an array; inline lets many sources include the header
// without duplicate definitions.
inline constexpr int kKelTqpiEntryPointCount = 0 KEL_TQPI_ENTRY_POINTS(KEL_TQPI_COUNT_ONE);
#undef KEL_TQPI_COUNT_ONE
// Adding or removing a name means changing this number too. It catches a lost or doubled entry,
// but not a misspelt or reordered one.
static_assert(kKelTqpiEntryPointCount == 98);
