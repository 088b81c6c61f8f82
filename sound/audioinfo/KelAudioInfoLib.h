#pragma once
/* The audio information library: one process-wide state used from one thread at a time. Initialize,
 * Create, then Load in mode 2 (the analysis slot, repeatable) or in mode 0 or 1 (the loaded-file slot,
 * which needs an Unload before the next load and before Delete). Everything works on the caller's bytes,
 * which must stay valid while a slot holds them; nothing is allocated. Negative results are errors. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    kAudioInfoInstanceHandle = 0x8000001,
    kAudioInfoAnalysisHandle = 0x8000002,
    kAudioInfoLoadedHandle = 0x8000003,
};

enum {
    kAudioInfoAlreadyCreated = -1,
    kAudioInfoWrongArgument = -2,
    kAudioInfoBroken = -3,
    kAudioInfoUnsupported = -4,
    kAudioInfoSamplesScattered = -5,
    kAudioInfoTextNotFound = -6,
    kAudioInfoWrongState = -8,
    kAudioInfoAnalysisFailed = -16,
};

enum {
    kAudioInfoTypeMpegAudio = 10,
    kAudioInfoTypeAac = 11,
};

enum {
    kAudioInfoQueryInformation = 0x1000A,
    kAudioInfoGetLength = 0x10100005,
    kAudioInfoGetLoadedFlag = 0x100006,
    kAudioInfoGetBlockWord = 0x11110028,
    kAudioInfoGetPreset100 = 0x1111002D,
    kAudioInfoGetPreset64 = 0x1111002F,
    kAudioInfoSetRepeat = 0x11110034,
};

/* Information types of a query. */
enum {
    kAudioInfoTitle = 0,
    kAudioInfoArtist = 1,
    kAudioInfoAlbum = 2,
    kAudioInfoYear = 3,
    kAudioInfoComment = 4,
    kAudioInfoGenre = 5,
    kAudioInfoTrack = 6,
    kAudioInfoBitRate = 7,
    kAudioInfoSamplingRate = 8,
    kAudioInfoChannelMode = 9,
};

/* Kinds of a query's answer. */
enum {
    kAudioInfoTextId3v1 = 0,
    kAudioInfoTextId3v2 = 1,
    kAudioInfoNumber = 2,
};

/* In: type. Out: kind, the ID3v2 text encoding (0 otherwise), the number or the offset of the text
 * within the file data, and the text's length in bytes (0 for numbers). */
typedef struct KelAudioInfoQuery {
    int32_t type;
    int32_t kind;
    int32_t encoding;
    int32_t value;
    int32_t length;
} KelAudioInfoQuery;

int32_t AudioInfo_Initialize(void);
int32_t AudioInfo_Create(void);
int32_t AudioInfo_Delete(int32_t handle);
int32_t AudioInfo_Load(int32_t handle, int32_t type, const uint8_t* data, uint32_t size, int32_t mode);
int32_t AudioInfo_Unload(int32_t handle, int32_t fileHandle);
int32_t AudioInfo_Control(int32_t handle, int32_t fileHandle, int32_t code, void* record);

#ifdef __cplusplus
}
#endif
