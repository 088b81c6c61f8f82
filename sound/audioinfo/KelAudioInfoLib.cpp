/*
 * Keeps the library's single state and answers the C calls on it. AudioInfo_Load runs the analysis
 * that fits the file type into a fresh slot and stores that slot only on success, together with
 * the caller's pointer. AudioInfo_Control then reads from the slot its file handle names: length
 * and rates come out of the stored record, while tag texts are looked up in the caller's bytes at
 * each query. The loaded flag ties the calls together, as it decides whether Load, Unload, Delete
 * and the preset codes are accepted.
 */
#include "sound/audioinfo/KelAudioInfoLib.h"

#include "sound/audioinfo/KelAudioAnalysis.h"

#include <cstring>

namespace {

constexpr std::int32_t kOptionsAfterCreate = kAudioInfoOptionMpeg | kAudioInfoOptionAac;
constexpr std::int32_t kLoadAnalyse = 2;

struct Slot {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    KelAudioInfoRecord record;
    bool filled = false;
};

struct State {
    std::int32_t handle = 0;
    std::int32_t options = 0;
    Slot analysis;
    Slot loaded;
    // Becomes 1 with a successful load in mode 0 or 1 and returns to 0 in Unload; the analysis
    // slot has no such flag and relies on `filled` alone.
    std::int32_t loadedFlag = 0;
    std::uint8_t block[64] = {};
    std::int32_t preset100 = 100;
    std::int32_t preset64 = 64;
    std::int32_t repeat = -1;
};

State g_state;

bool IsInstance(std::int32_t handle)
{
    // Before Create the stored handle is 0, so without the first test a caller passing 0 would
    // count as holding an instance.
    return g_state.handle != 0 && handle == g_state.handle;
}

Slot* SlotOf(std::int32_t fileHandle)
{
    if (fileHandle == kAudioInfoAnalysisHandle) {
        return &g_state.analysis;
    }
    return fileHandle == kAudioInfoLoadedHandle ? &g_state.loaded : nullptr;
}

int Analyse(std::int32_t type, const std::uint8_t* data, std::size_t size, KelAudioInfoRecord& record)
{
    if (type == kAudioInfoTypeMpegAudio && (record.options & kAudioInfoOptionMpeg) != 0) {
        return KelAnalyseMpegAudio(data, size, record);
    }
    if (type == kAudioInfoTypeAac && (record.options & kAudioInfoOptionAac) != 0) {
        return KelAnalyseAac(data, size, record);
    }
    // Also reached for a known type whose option bit is off; Load reports this, like the other
    // analysis errors, as -16.
    return kAudioInfoUnsupported;
}

int Query(const Slot& slot, KelAudioInfoQuery& query)
{
    const KelAudioInfoRecord& r = slot.record;
    switch (query.type) {
    case kAudioInfoBitRate:
    case kAudioInfoSamplingRate:
    case kAudioInfoChannelMode:
        query.kind = kAudioInfoNumber;
        query.encoding = 0;
        query.length = 0;
        if (query.type == kAudioInfoBitRate) {
            query.value = r.bitRate;
        } else if (query.type == kAudioInfoChannelMode) {
            query.value = r.channelMode;
        } else {
            query.value =
                (r.options & kAudioInfoOptionExtendedRate) ? r.extendedSamplingRate : r.samplingRate;
        }
        return 0;
    default:
        // The remaining types go to the tags; an unknown type comes back from there as -2.
        return KelQueryId3(slot.data, slot.size, query);
    }
}

// The codes that answer from the loaded-file slot's presets, refused while a file is loaded.
int ReadPreset(std::int32_t value, void* record)
{
    if (!record) {
        return kAudioInfoWrongArgument;
    }
    if (g_state.loadedFlag != 0) {
        return kAudioInfoWrongState;
    }
    // Copied bytewise because the caller's void pointer carries no promise of alignment.
    std::memcpy(record, &value, sizeof value);
    return 0;
}

} // namespace

extern "C" {

int32_t AudioInfo_Initialize(void)
{
    // Resets even with a file loaded, so handles given out earlier are refused until Create is
    // called again.
    g_state = State{};
    return 0;
}

int32_t AudioInfo_Create(void)
{
    if (g_state.handle != 0) {
        return kAudioInfoAlreadyCreated;
    }
    g_state.handle = kAudioInfoInstanceHandle;
    g_state.options = kOptionsAfterCreate;
    return g_state.handle;
}

int32_t AudioInfo_Delete(int32_t handle)
{
    if (!IsInstance(handle)) {
        return kAudioInfoWrongArgument;
    }
    if (g_state.loadedFlag != 0) {
        return kAudioInfoWrongState;
    }
    g_state.handle = 0;
    // Both slots hold pointers into the caller's bytes; clearing them lets the caller free those
    // bytes after Delete.
    g_state.analysis = Slot{};
    g_state.loaded = Slot{};
    return 0;
}

int32_t AudioInfo_Load(int32_t handle, int32_t type, const uint8_t* data, uint32_t size, int32_t mode)
{
    if (!IsInstance(handle) || mode < 0 || mode > kLoadAnalyse ||
        (type != kAudioInfoTypeMpegAudio && type != kAudioInfoTypeAac) || !data || size == 0) {
        return kAudioInfoWrongArgument;
    }
    // Mode 2 skips this test, so an analysis can run while another file stays loaded.
    if (mode != kLoadAnalyse && g_state.loadedFlag != 0) {
        return kAudioInfoWrongState;
    }
    Slot& slot = mode == kLoadAnalyse ? g_state.analysis : g_state.loaded;
    Slot analysed;
    // Must come before Analyse, which reads these bits to decide whether the type is allowed; the
    // default of 0 would refuse both types.
    analysed.record.options = g_state.options;
    if (Analyse(type, data, size, analysed.record) < 0) {
        if (mode == kLoadAnalyse) {
            slot = Slot{}; // the earlier analysis does not answer for these bytes
        }
        return kAudioInfoAnalysisFailed;
    }
    analysed.data = data;
    analysed.size = size;
    analysed.filled = true;
    slot = analysed;
    if (mode == kLoadAnalyse) {
        return kAudioInfoAnalysisHandle;
    }
    // Set last, so a failed load leaves it 0 and can be repeated without an Unload.
    g_state.loadedFlag = 1;
    return kAudioInfoLoadedHandle;
}

int32_t AudioInfo_Unload(int32_t handle, int32_t fileHandle)
{
    if (!IsInstance(handle) || fileHandle != kAudioInfoLoadedHandle) {
        return kAudioInfoWrongArgument;
    }
    if (g_state.loadedFlag == 0) {
        return kAudioInfoWrongState;
    }
    g_state.loadedFlag = 0;
    g_state.loaded = Slot{};
    return 0;
}

int32_t AudioInfo_Control(int32_t handle, int32_t fileHandle, int32_t code, void* record)
{
    Slot* slot = SlotOf(fileHandle);
    if (!IsInstance(handle) || !slot) {
        return kAudioInfoWrongArgument;
    }
    const bool loadedSlot = fileHandle == kAudioInfoLoadedHandle;
    switch (code) {
    case kAudioInfoQueryInformation: {
        if (!record) {
            return kAudioInfoWrongArgument;
        }
        if (!slot->filled) {
            return -1;
        }
        // The detailed codes end here: a missing title (-6) and an unknown type (-2) both reach
        // the caller as -1.
        return Query(*slot, *static_cast<KelAudioInfoQuery*>(record)) < 0 ? -1 : 0;
    }
    case kAudioInfoGetLength:
        return slot->filled ? slot->record.lengthMs : kAudioInfoWrongState;
    case kAudioInfoGetLoadedFlag:
        return loadedSlot ? g_state.loadedFlag : kAudioInfoWrongArgument;
    case kAudioInfoGetBlockWord: {
        std::int32_t word = 0;
        // Takes the first four bytes of the block in the machine's byte order.
        std::memcpy(&word, g_state.block, sizeof word);
        return loadedSlot ? ReadPreset(word, record) : kAudioInfoWrongArgument;
    }
    case kAudioInfoGetPreset100:
        return loadedSlot ? ReadPreset(g_state.preset100, record) : kAudioInfoWrongArgument;
    case kAudioInfoGetPreset64:
        return loadedSlot ? ReadPreset(g_state.preset64, record) : kAudioInfoWrongArgument;
    case kAudioInfoSetRepeat: {
        if (!loadedSlot || !record) {
            return kAudioInfoWrongArgument;
        }
        if (g_state.loadedFlag != 2 && g_state.loadedFlag != 3) {
            return kAudioInfoWrongState;
        }
        std::int32_t value = 0;
        std::memcpy(&value, record, sizeof value);
        g_state.repeat = (value >= 1 && value <= 255) || value == -1 ? value : -1;
        return 0;
    }
    default:
        return kAudioInfoWrongArgument;
    }
}

} // extern "C"
