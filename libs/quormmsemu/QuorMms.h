/* The message emulator library QuorMmsEmu (libQuorMmsEmu.so): plays QUOR content for a host through 21
 * C functions. Every command runs on the library's command worker; the host's call waits for its
 * result. Frames reach the host through the three drawing callbacks given at start, play events through
 * the event callback given at Open. Calls from inside a callback on one of the library's threads answer
 * -8 at once rather than wait on that thread. */
#pragma once

#include <stdint.h>

#if defined(QUORMMS_BUILDING)
#define QUORMMS_API __attribute__((visibility("default")))
#else
#define QUORMMS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*QuorMmsSizeCallback)(int32_t zero, int16_t width, int16_t height, int16_t* outWidth,
                                    int16_t* outHeight);
/* source: x, y, width, height of the clipped source rectangle; destination: x, y. */
typedef void (*QuorMmsClearCallback)(void* hostContext, int32_t pictureWidth, int32_t pictureHeight,
                                     const int16_t* source, const int16_t* destination);
/* pixels: frameWidth x frameHeight 16-bit 0RRRRRGGGGGBBBBB values, row after row. */
typedef void (*QuorMmsDrawCallback)(void* hostContext, int32_t pictureWidth, int32_t pictureHeight,
                                    const int16_t* source, const int16_t* destination, const uint16_t* pixels,
                                    int32_t frameWidth, int32_t frameHeight);
typedef void (*QuorMmsEventCallback)(int32_t kind, int32_t value);

/* The start block: 72 bytes, little-endian, at these offsets. */
typedef struct QuorMmsSystemParam {
    int32_t soundMode;          /* 0 */
    int32_t samplingRate;       /* 4 */
    uint8_t deviceType;         /* 8, in a 32-bit slot */
    uint8_t reserved9[3];
    int32_t terminalType;       /* 12 */
    int32_t pixelFormat;        /* 16 */
    int32_t utf8Content;        /* 20 */
    int32_t displayEnabled;     /* 24 */
    int16_t defaultAreaSize[2]; /* 28 */
    int16_t altAreaSize[2];     /* 32 */
    int16_t displaySize[2];     /* 36 */
    int16_t screenSize[2];      /* 40 */
    int16_t fontCellSizes[8];   /* 44: four (width, height) pairs */
    int32_t workMemorySize;     /* 60 */
    uint32_t scaleLimit;        /* 64 */
    uint8_t fitToDisplay;       /* 68, in a 32-bit slot */
    uint8_t reserved69[3];
} QuorMmsSystemParam;

/* The open record; QuorMms_OpenArgInit zeroes all of it. */
typedef struct QuorMmsOpenArg {
    int32_t intervalCode; /* low two bits: frame step 100, 500, 250, 50 ms */
    QuorMmsEventCallback eventCallback;
    int32_t* positionCell; /* where Close, Stop and Seek leave the position in ms */
    void* hostContext;     /* handed back to the clear and draw callbacks */
    int32_t soundOpenParam;
    int32_t doubleBuffer;
} QuorMmsOpenArg;

QUORMMS_API int32_t winQuorMms_SystemStart(const QuorMmsSystemParam* param, QuorMmsSizeCallback sizeCallback,
                                           QuorMmsClearCallback clearCallback, QuorMmsDrawCallback drawCallback);
QUORMMS_API int32_t winQuorMms_SystemStop(void);
QUORMMS_API int32_t QuorMms_Initialize(void);
QUORMMS_API int32_t QuorMms_Load(const void* data, int32_t size, int32_t flags);
QUORMMS_API int32_t QuorMms_Unload(int32_t handle);
QUORMMS_API void QuorMms_OpenArgInit(QuorMmsOpenArg* arg);
QUORMMS_API int32_t QuorMms_Open(int32_t handle, QuorMmsOpenArg* arg);
QUORMMS_API int32_t QuorMms_Close(int32_t handle);
QUORMMS_API int32_t QuorMms_Standby(int32_t handle, int32_t repeat, int32_t start);
QUORMMS_API int32_t QuorMms_Seek(int32_t handle, int32_t position);
QUORMMS_API int32_t QuorMms_Start(int32_t handle);
QUORMMS_API int32_t QuorMms_Stop(int32_t handle);
QUORMMS_API int32_t QuorMms_WaitReady(int32_t handle, int32_t timeout);
QUORMMS_API int32_t QuorMms_Control(int32_t handle, int32_t code, intptr_t parameter);
QUORMMS_API int32_t QuorMms_DeviceControl(int32_t code, int32_t p1, int32_t p2, int32_t p3);
QUORMMS_API int32_t QuorMms_DeviceControlEx(int32_t code, int32_t p1, int32_t p2);
QUORMMS_API void QuorMms_LockTqSoundApi(void);
QUORMMS_API void QuorMms_UnlockTqSoundApi(void);
QUORMMS_API int32_t QuorMms_Terminate(void);
QUORMMS_API int32_t QuorMms_EmuGetInfo(void);
QUORMMS_API int32_t QuorMms_EmuSetPath(int32_t unused, const char* libraryName, const char* secondPath);

#ifdef __cplusplus
}
#endif
