#pragma once
// The entry points of the emulator libraries ("Tqpi_" interface) as the program calls them: 32-bit
// signed results, negative for a failure. The records pass only in memory between our own modules, so
// they are C structs with named fields and native pointer sizes.

#include <cstdint>

extern "C" {

typedef void (*TqpiEventCallback)(void* context, std::int32_t event, std::int32_t data);
typedef void (*TqpiSizeCallback)(void* context, std::int32_t width, std::int32_t height,
                                 std::uint16_t* outWidth, std::uint16_t* outHeight);
typedef void (*TqpiClearCallback)(void* context, std::int32_t width, std::int32_t height);
typedef void (*TqpiDrawCallback)(void* context, std::int32_t frameWidth, std::int32_t frameHeight,
                                 std::int32_t unused1, std::int32_t unused2, const std::uint16_t* pixels,
                                 std::int32_t blockWidth, std::int32_t blockHeight);
typedef void (*TqpiStreamCallback)(void* context, std::int32_t event, std::int32_t data);

// The open record of a melody, six fields in this order, filled by Tqpi_Melody_OpenArgInit; the caller
// then sets the interval code, the event callback, the context of the display callbacks and the last
// field (1: the library draws into two frames in turn). The third and fifth fields are the library's.
struct TqpiOpenArg {
    std::int32_t intervalCode;
    TqpiEventCallback eventCallback;
    std::int32_t* positionCell;
    void* context;
    std::int32_t soundOpenParam;
    std::int32_t doubleBuffer;
};

// The 72-byte initialisation record keeps its byte layout: the player fills it by offset.
inline constexpr int kTqpiInitRecordSize = 72;

// Melody statuses (Control 0x100006); other values are passing states.
inline constexpr std::int32_t kTqpiStatusLoaded = 1;
inline constexpr std::int32_t kTqpiStatusOpened = 2;
inline constexpr std::int32_t kTqpiStatusReady = 3;
inline constexpr std::int32_t kTqpiStatusPlaying = 4;
inline constexpr std::int32_t kTqpiStatusBusy = 6;

// Melody load kinds: 0 plays, 15 only checks the data.
inline constexpr std::int32_t kTqpiLoadPlay = 0;
inline constexpr std::int32_t kTqpiLoadCheck = 15;

// Melody standby modes.
inline constexpr std::int32_t kTqpiStandbyRepeat = 0;
inline constexpr std::int32_t kTqpiStandbyOneShot = 1;
inline constexpr std::int32_t kTqpiStandbyShowAt = static_cast<std::int32_t>(0x80000001u);

// Melody control codes.
inline constexpr std::int32_t kTqpiControlStatus = 0x100006;
inline constexpr std::int32_t kTqpiControlPosition = 0x1111002B;
inline constexpr std::int32_t kTqpiControlVolume = 0x1111002C;
inline constexpr std::int32_t kTqpiControlRepeat = 0x11110034;
inline constexpr std::int32_t kTqpiControlRedraw = 0x10100500;

// The event that ends a play.
inline constexpr std::int32_t kTqpiEventEnd = 2;

// Device control codes the program sends.
inline constexpr std::int32_t kTqpiDeviceType = 0x10001;
inline constexpr std::int32_t kTqpiDeviceSetup = 0x10000;
inline constexpr std::int32_t kTqpiDeviceLevels = 0x10010;
inline constexpr std::int32_t kTqpiDeviceMode18 = 0x10018;
inline constexpr std::int32_t kTqpiDeviceMode1A = 0x1001A;

// Device control codes of our own, outside the library's: whether sound goes to a device (1) or to the
// null sink (0), with 2 added when the soundfont cannot be read; and, with a path in data (null or empty
// to stop), render the sound to that WAV file on the play clock instead.
inline constexpr std::int32_t kTqpiDeviceSoundOutput = 0x7E000001;
inline constexpr std::int32_t kTqpiDeviceRenderWav = 0x7E000002;

// Stream control codes of the audio page's preview: format (three 32-bit values: format code 1 ADPCM,
// 2 unsigned 8-bit, 3 signed 8-bit, 4 16-bit; stereo flag; rate), data (two: 2, byte count), volume
// (one: 0..127) and status.
inline constexpr std::int32_t kTqpiStreamFormat = 0x11110070;
inline constexpr std::int32_t kTqpiStreamData = 0x11110071;
inline constexpr std::int32_t kTqpiVolume = 0x1111002C;
inline constexpr std::int32_t kTqpiStatus = 0x100006;
// The stream callback's event at the end.
inline constexpr std::int32_t kTqpiStreamEventEnd = 2;

// Device types: the two boards that play AAC; anything else is no board.
inline constexpr std::int32_t kTqpiNoBoard = 0;
inline constexpr std::int32_t kTqpiBoardType23 = 23;
inline constexpr std::int32_t kTqpiBoardType35 = 35;

typedef std::int32_t (*TqpiEmuInitializeFn)(std::int32_t display, const void* record, TqpiSizeCallback size,
                                            TqpiClearCallback clear, TqpiDrawCallback draw,
                                            std::int32_t reserved);
typedef std::int32_t (*TqpiVoidFn)();
typedef std::int32_t (*TqpiDeviceControlExFn)(std::int32_t code, std::int32_t index, void* data);
typedef std::int32_t (*TqpiMelodyLoadFn)(const void* data, std::int32_t size, std::int32_t kind,
                                         std::int32_t reserved);
typedef std::int32_t (*TqpiHandleFn)(std::int32_t handle);
typedef std::int32_t (*TqpiOpenArgInitFn)(TqpiOpenArg* record);
typedef std::int32_t (*TqpiMelodyOpenFn)(std::int32_t handle, const TqpiOpenArg* record);
typedef std::int32_t (*TqpiMelodyStandbyFn)(std::int32_t handle, std::int32_t mode, std::int32_t position);
typedef std::int32_t (*TqpiHandleValueFn)(std::int32_t handle, std::int32_t value);
typedef std::int32_t (*TqpiControlFn)(std::int32_t handle, std::int32_t code, void* data);
typedef std::int32_t (*TqpiStmLoadFn)(const void* data, std::int32_t size, std::int32_t kind);
typedef std::int32_t (*TqpiStmOpenFn)(std::int32_t handle, void* context, TqpiStreamCallback callback);

} // extern "C"
