/*
 * Turns AAC bytes into the document's audio data, with the values the audio information library
 * reports for them. LoadFile reads a file and passes it to SetData, which empties the old bytes
 * and calls Analyse. Analyse creates a library handle, loads the bytes, queries them and deletes
 * the handle again. Of these three, LoadFile alone reports a failure to the user; the other two
 * just return false.
 */
#include "sound/KelAacData.h"

#include "resources/strings/KelMessages.h"
#include "sound/KelImportFile.h"
#include "sound/audioinfo/KelAudioInfoLib.h"

#include <filesystem>

namespace {

constexpr std::int32_t kAnalyseMode = 2;
constexpr std::int32_t kMonoAnswer = 3;
constexpr std::uint32_t kMsgReadFailed = 25014;

bool Query(std::int32_t handle, std::int32_t fileHandle, std::int32_t type, std::uint32_t& value)
{
    KelAudioInfoQuery query{};
    query.type = type;
    if (AudioInfo_Control(handle, fileHandle, kAudioInfoQueryInformation, &query) < 0) {
        return false;
    }
    value = static_cast<std::uint32_t>(query.value);
    return true;
}

bool Fail(std::uint32_t id)
{
    KelMessageBoxId(id, KelMsgIcon::Error);
    return false;
}

} // namespace

bool KelAacData::Analyse(std::span<const std::uint8_t> bytes)
{
    // The library takes a 32-bit size, so a larger input would be cut short by the cast below.
    if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) {
        return false;
    }
    AudioInfo_Initialize();
    const std::int32_t handle = AudioInfo_Create();
    if (handle < 0) {
        return false;
    }
    const std::int32_t file = AudioInfo_Load(handle, kAudioInfoTypeAac, bytes.data(),
                                             static_cast<std::uint32_t>(bytes.size()), kAnalyseMode);
    // No member has been changed yet, so a refusal here keeps the old data.
    if (file < 0) {
        AudioInfo_Delete(handle);
        return false;
    }
    m_bytes.assign(bytes.begin(), bytes.end());
    const std::int32_t length = AudioInfo_Control(handle, file, kAudioInfoGetLength, nullptr);
    m_playLength = length < 0 ? 0 : static_cast<std::uint32_t>(length);
    // An analysis slot is not unloaded (the call answers -2); kept for the library's protocol.
    AudioInfo_Unload(handle, file);
    std::uint32_t channels = 0;
    if (Query(handle, file, kAudioInfoChannelMode, channels)) {
        // An answer other than 3 counts as stereo.
        m_channelMode = channels == kMonoAnswer ? kMono : kStereo;
    }
    Query(handle, file, kAudioInfoBitRate, m_bitRate);
    Query(handle, file, kAudioInfoSamplingRate, m_samplingRate);
    AudioInfo_Delete(handle);
    return true;
}

bool KelAacData::SetData(std::span<const std::uint8_t> bytes)
{
    // bytes must not view m_bytes, which is emptied before the input is read.
    m_bytes.clear();
    return Analyse(bytes);
}

bool KelAacData::LoadFile(const std::string& path)
{
    std::string bytes;
    if (const std::uint32_t failure = KelReadImportFile(path, bytes); failure != 0) {
        return Fail(failure);
    }
    if (!SetData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))) {
        return Fail(kMsgReadFailed);
    }
    // Set only on success, and without the folder: a/b.aac gives b.aac.
    m_name = std::filesystem::path(path).filename().string();
    return true;
}
