// The XV-Script entry's calls into the voice-script library: the two conversions, the playing time and
// the edit dialog. The request record's text fields point at zero-terminated copies owned here; the
// result fields point into the library's storage and are copied at once.

#include "platform/KelCodePage.h"
#include "sound/KelXvScript.h"
#include "sound/KelXvScriptHost.h"

#include <cstring>

namespace {

constexpr std::int32_t kOperationToJ = 2;
constexpr std::int32_t kOperationToG = 3;
constexpr std::size_t kMaxNameLength = 16;
constexpr std::int32_t kBoardFlag = 2;
constexpr std::int32_t kEmulatorFlag = 129;

std::string Convert(const std::string& text, const char* fromTag, std::int32_t operation)
{
    KelXvScriptHost& host = KelCurrentXvScriptHost();
    if ((text.size() >= 4 && text.compare(0, 4, fromTag) != 0) || !host.IsLibraryReady()) {
        return text;
    }
    const std::string source = text; // c_str() gives the terminating zero byte
    XvsScriptRecord record{};
    record.scriptText = source.c_str();
    record.scriptLength = static_cast<std::int32_t>(source.size());
    if (host.ControlScript(record, operation, nullptr) != 0 || record.resultText == nullptr) {
        return text;
    }
    return record.resultText;
}

// The first 16 bytes; a double-byte character that the cut would split goes whole.
std::string CutName(const std::string& name)
{
    if (name.size() <= kMaxNameLength) {
        return name;
    }
    std::size_t end = 0;
    for (std::size_t i = 0; i < kMaxNameLength;) {
        const std::size_t width =
            KelIsSystemLeadByte(static_cast<std::uint8_t>(name[i])) && i + 1 < name.size() ? 2 : 1;
        if (i + width > kMaxNameLength) {
            break;
        }
        i += width;
        end = i;
    }
    return name.substr(0, end);
}

} // namespace

std::string KelXvScript::ConvertToG(const std::string& text)
{
    return Convert(text, "XV#J", kOperationToG);
}

std::string KelXvScript::ConvertToJ(const std::string& text)
{
    return Convert(text, "XV#G", kOperationToJ);
}

std::int32_t KelXvScript::CountPlayTime() const
{
    KelXvScriptHost& host = KelCurrentXvScriptHost();
    if (!host.IsLibraryReady() || m_script.size() < 4) {
        return 0;
    }
    XvsScriptRecord record{};
    const int code = GetLanguageCode();
    if (code != -1) {
        if (m_script.size() == 4) {
            return 0;
        }
        record.languageCode = ModeWordOf(code);
    }
    const std::string text = m_script;
    record.scriptText = text.c_str();
    record.scriptLength = static_cast<std::int32_t>(text.size() + 1);
    return host.CountScript(record);
}

bool KelXvScript::OpenEditor()
{
    KelXvScriptHost& host = KelCurrentXvScriptHost();
    host.ReleaseEmulator();
    if (!host.IsLibraryReady() || m_script.size() < 4) {
        return false;
    }
    XvsScriptRecord record{};
    std::string text = m_script;
    bool converted = false;
    const int code = GetLanguageCode();
    if (code == kLanguageJ && (IsRomajiEdition(host.GetEdition()) || KelGetSystemCodePage() != 932)) {
        text = ConvertToG(text);
        record.languageCode = ModeWordOf(kLanguageG);
        converted = true;
    } else {
        record.languageCode = ModeWordOf(code);
    }
    // The library measures up to the first zero byte.
    text.resize(std::strlen(text.c_str()));
    record.scriptText = text.c_str();
    record.scriptLength = static_cast<std::int32_t>(text.size());
    // The cut stays even when the dialog is cancelled.
    m_name = CutName(m_name);
    record.name = m_name.c_str();
    record.nameLength = static_cast<std::int32_t>(m_name.size());

    const std::int32_t playMode = host.GetPlayMode();
    const std::string path = host.GetLibraryFolder() + (playMode == 2 ? "/T5_EmuRmw5.so" : "/T7_EmuRmw7.so");
    const std::int32_t flag = playMode == 1 ? kBoardFlag : kEmulatorFlag;
    const std::int32_t generation = playMode == 2 ? 5 : 7;
    if (host.EditScript(record, path, flag, generation) != kXvsDialogOk || record.resultText == nullptr) {
        return false;
    }
    // The length field never reaches past the text's zero byte.
    std::size_t length = std::strlen(record.resultText);
    if (record.resultLength >= 0 && static_cast<std::size_t>(record.resultLength) < length) {
        length = static_cast<std::size_t>(record.resultLength);
    }
    const std::string result(record.resultText, length);
    m_script = converted ? ConvertToJ(result) : result;
    m_name = record.resultName ? record.resultName : "";
    return true;
}
