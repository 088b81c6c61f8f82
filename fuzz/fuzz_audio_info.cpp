// fuzz-libs: vosk_audioinfo
// Any bytes through the audio information library: both types in the analysis and the loaded-file slot,
// every query and the length; the MP4 and ADTS walks also from the first byte. A text answer must lie
// inside the data and the library must come back to a state that deletes.
#include "sound/audioinfo/KelAudioAnalysis.h"
#include "sound/audioinfo/KelAudioInfoLib.h"

#include <cstdlib>
#include <initializer_list>

namespace {

void QueryAll(std::int32_t file, std::size_t size)
{
    AudioInfo_Control(kAudioInfoInstanceHandle, file, kAudioInfoGetLength, nullptr);
    for (std::int32_t type = 0; type <= 10; ++type) {
        KelAudioInfoQuery q{type, 0, 0, 0, 0};
        if (AudioInfo_Control(kAudioInfoInstanceHandle, file, kAudioInfoQueryInformation, &q) == 0 &&
            q.kind != kAudioInfoNumber &&
            (q.value < 0 || q.length <= 0 || static_cast<std::size_t>(q.value) + q.length > size)) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 0xFFFFFFFFu) {
        return 0;
    }
    AudioInfo_Initialize();
    if (AudioInfo_Create() != kAudioInfoInstanceHandle) {
        std::abort();
    }
    const auto n = static_cast<std::uint32_t>(size);
    for (std::int32_t type : {kAudioInfoTypeAac, kAudioInfoTypeMpegAudio}) {
        if (AudioInfo_Load(kAudioInfoInstanceHandle, type, data, n, 2) == kAudioInfoAnalysisHandle) {
            QueryAll(kAudioInfoAnalysisHandle, size);
        }
        if (AudioInfo_Load(kAudioInfoInstanceHandle, type, data, n, 0) == kAudioInfoLoadedHandle) {
            QueryAll(kAudioInfoLoadedHandle, size);
            if (AudioInfo_Unload(kAudioInfoInstanceHandle, kAudioInfoLoadedHandle) != 0) {
                std::abort();
            }
        }
    }
    KelAudioInfoRecord record;
    KelAnalyseMp4(data, size, 0, record);
    KelAnalyseAdts(data, size, 0, record);
    if (AudioInfo_Delete(kAudioInfoInstanceHandle) != 0) {
        std::abort();
    }
    return 0;
}
