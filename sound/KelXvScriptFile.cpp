// The XV-Script entry's files (*.xvs) and its text for lists and previews.

#include "platform/KelCodePage.h"
#include "platform/KelFileIo.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelImportFile.h"
#include "sound/KelXvScript.h"
#include "sound/KelXvScriptHost.h"

#include <filesystem>

namespace {

constexpr std::uint32_t kMsgIllegalFormat = 25010;
constexpr std::uint32_t kMsgCannotSave = 25048;

// Answers false so that callers can show the message and leave in one statement.
bool Fail(std::uint32_t id)
{
    KelMessageBoxId(id, KelMsgIcon::Error);
    return false;
}

} // namespace

bool KelXvScript::LoadFile(const std::string& path)
{
    std::string bytes;
    if (const std::uint32_t failure = KelReadImportFile(path, bytes); failure != 0) {
        return Fail(failure);
    }
    // The fourth character is left to SetScript: "XV#X" passes here, is replaced there by an empty
    // script, and the load still succeeds. Both checks stand before the first change to the entry.
    if (bytes.size() < 4 || bytes.compare(0, 3, "XV#") != 0) {
        return Fail(kMsgIllegalFormat);
    }
    m_script.clear();
    // As File, "XV#G" text is converted to J in the Generic edition, the reverse of what SaveFile
    // does there.
    SetScript(bytes, Origin::File);
    // The name is the file name without folder and last extension: "songs/intro.xvs" gives
    // "intro".
    m_name = std::filesystem::path(path).stem().string();
    return true;
}

bool KelXvScript::SaveFile(const std::string& path) const
{
    // Only the bytes written are converted; the entry keeps its J script. Without the library,
    // ConvertToG hands the J text back and that is saved.
    const bool asG =
        IsRomajiEdition(KelCurrentXvScriptHost().GetEdition()) && GetLanguageCode() == kLanguageJ;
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
            // A lead byte that ends the text has no trail byte, so it is tested as a single byte.
            if (KelIsSystemLeadByte(byte) && i + 1 < text.size()) {
                ++i; // a trail byte may have the value of CR or LF
            } else if (byte == '\r' || byte == '\n') {
                text[i] = ' ';
            }
        }
    }
    // Works on the copy, after the blanks are in, so the library receives the text without those
    // line breaks.
    if (IsRomajiEdition(KelCurrentXvScriptHost().GetEdition()) && GetLanguageCode(text) == kLanguageJ) {
        text = ConvertToG(text);
    }
    return text;
}
