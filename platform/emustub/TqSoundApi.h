/* The "TqSound_" entry points of the TQ-7 sound library as the message emulator library calls them:
 * 32-bit signed results, negative for a failure. Plain C with native pointers; the control parameter is
 * pointer-sized, since some controls pass an address. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Receives one event byte of a playing sound; answers 0. */
typedef int32_t (*TqSoundEventFn)(uint8_t event);

typedef int32_t (*TqSoundInitializeFn)(void);
typedef int32_t (*TqSoundTerminateFn)(void);
typedef int32_t (*TqSoundDeviceControlFn)(uint8_t code, uint8_t p1, uint8_t p2, uint8_t p3);
typedef int32_t (*TqSoundDeviceControlExFn)(int32_t code, int32_t p1, int32_t p2);
typedef int32_t (*TqSoundCreateFn)(int32_t mode);
typedef int32_t (*TqSoundDeleteFn)(int32_t instance);
typedef int32_t (*TqSoundLoadFn)(int32_t instance, const void* data, int32_t size, int32_t mode,
                                 TqSoundEventFn event, int32_t ext);
typedef int32_t (*TqSoundUnloadFn)(int32_t instance, int32_t id, int32_t ext);
typedef int32_t (*TqSoundOpenFn)(int32_t instance, int32_t id, int32_t param, int32_t ext);
typedef int32_t (*TqSoundCloseFn)(int32_t instance, int32_t id, int32_t ext);
typedef int32_t (*TqSoundControlFn)(int32_t instance, int32_t id, int32_t control, intptr_t parameter,
                                    int32_t ext);
typedef int32_t (*TqSoundStandbyFn)(int32_t instance, int32_t id, int32_t ext);
typedef int32_t (*TqSoundSeekFn)(int32_t instance, int32_t id, int32_t position, int32_t wait, int32_t ext);
typedef int32_t (*TqSoundStartFn)(int32_t instance, int32_t id, int32_t repeat, int32_t ext);
typedef int32_t (*TqSoundPauseFn)(int32_t instance, int32_t id, int32_t ext);
typedef int32_t (*TqSoundRestartFn)(int32_t instance, int32_t id, int32_t ext);
typedef int32_t (*TqSoundStopFn)(int32_t instance, int32_t id, int32_t ext);

/* The further names of the voice family (sound types 9-17 and 19) that the voice library binds. */
typedef int32_t (*TqSoundGetEmuInfoFn)(intptr_t info);
typedef int32_t (*TqSoundGenerateFn)(intptr_t a, intptr_t b, intptr_t c);
typedef int32_t (*TqSoundEmuInitializeFn)(int32_t rate, int32_t code, int32_t modeByte);
typedef int32_t (*TqSoundEmuTerminateFn)(void);
typedef int32_t (*TqSoundSetMidiMsgFn)(const uint8_t* message, int32_t length);
typedef int32_t (*TqSoundGetMidiMsgFn)(intptr_t a, intptr_t b, intptr_t c);

/* The states that control 6 answers: a voice's sound also has 0 (created) and 5 (played to its end). */
enum {
    kTqSoundCreated = 0,
    kTqSoundLoaded = 1,
    kTqSoundOpened = 2,
    kTqSoundReady = 3,
    kTqSoundPlaying = 4,
    kTqSoundEnded = 5
};
/* The event byte a sound's event function gets at its end. */
enum { kTqSoundEventEnd = 127 };

/* The 17 names in the order they are resolved: X(name, pointer type). */
#define TQSOUND_ENTRY_POINTS(X)                                                                           \
    X(Initialize, TqSoundInitializeFn) X(Terminate, TqSoundTerminateFn)                                  \
    X(DeviceControl, TqSoundDeviceControlFn) X(DeviceControlEx, TqSoundDeviceControlExFn)                \
    X(Create, TqSoundCreateFn) X(Delete, TqSoundDeleteFn) X(Load, TqSoundLoadFn) X(Unload, TqSoundUnloadFn) \
    X(Open, TqSoundOpenFn) X(Close, TqSoundCloseFn) X(Control, TqSoundControlFn)                         \
    X(Standby, TqSoundStandbyFn) X(Seek, TqSoundSeekFn) X(Start, TqSoundStartFn) X(Pause, TqSoundPauseFn) \
    X(Restart, TqSoundRestartFn) X(Stop, TqSoundStopFn)

#ifdef __cplusplus
}
#endif
