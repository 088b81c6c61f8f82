// The XV-Script entry's files (*.xvs) and its text for lists and previews.

#include "core/KelEdition.h"
#include "platform/KelCodePage.h"
#include "platform/KelFileIo.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelXvScript.h"
#include "sound/KelXvScriptHost.h"

#include <filesystem>
#include <fstream>
#include <new>

namespace {

constexpr std::uint32_t kMsgIllegalFormat = 25010;
constexpr std::uint32_t kMsgNotFound = 25012;
constexpr std::uint32_t kMsgReadFailed = 25014;
constexpr std::uint32_t kMsgNoMemory = 25028;
constexpr std::uint32_t kMsgCannotSave = 25048;

bool WritesJAsG(std::int32_t edition)
{
    return edition == kKelEditionGeneric || edition == kKelEditionKorean || edition == kKelEditionChinese;
}

bool Fail(std::uint32_t id)
{
    KelMessageBoxId(id, KelMsgIcon::Error);
    return false;
}

} // namespace

bool KelXvScript::LoadFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return Fail(kMsgNotFound);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Fail(kMsgNotFound);
    }
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        return Fail(kMsgReadFailed);
    }
    std::string bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return Fail(kMsgNoMemory);
    } catch (const std::length_error&) {
        return Fail(kMsgNoMemory);
    }
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::size_t>(in.gcount()) != bytes.size()) {
        return Fail(kMsgReadFailed);
    }
    if (bytes.size() < 4 || bytes.compare(0, 3, "XV#") != 0) {
        return Fail(kMsgIllegalFormat);
    }
    m_script.clear();
    SetScript(bytes, Origin::File);
    m_name = std::filesystem::path(path).stem().string();
    return true;
}

bool KelXvScript::SaveFile(const std::string& path) const
{
    const bool asG = WritesJAsG(KelCurrentXvScriptHost().GetEdition()) && GetLanguageCode() == kLanguageJ;
    const std::string bytes = asG ? ConvertToG(m_script) : m_script;
    if (!KelFileIo::WriteFileAtomically(path, bytes)) {
        return Fail(kMsgCannotSave);
    }
    return true;
}

std::string KelXvScript::GetDisplayText(int flags) const
{
    std::string text = m_script;
    if ((flags & 2) != 0) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto byte = static_cast<std::uint8_t>(text[i]);
            if (KelIsSystemLeadByte(byte) && i + 1 < text.size()) {
                ++i; // a trail byte may have the value of CR or LF
            } else if (byte == '\r' || byte == '\n') {
                text[i] = ' ';
            }
        }
    }
    if (WritesJAsG(KelCurrentXvScriptHost().GetEdition()) && GetLanguageCode(text) == kLanguageJ) {
        text = ConvertToG(text);
    }
    return text;
}
