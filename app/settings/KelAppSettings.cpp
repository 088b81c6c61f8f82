/*
 * Keeps the program's paths and passes each settings read or write to the profile functions with
 * the Vosk.ini path of the chosen edition. Construction settles the program folder, lays out what
 * is missing there when it is the per-user copy, and runs the scratch-key reset. SetEdition must
 * follow before the settings functions reach a file, because m_settingsPath is empty until then.
 * Text read back is cut to kMaxText, and counted text takes two keys that are checked against each
 * other.
 */
#include "app/settings/KelAppSettings.h"

#include "app/settings/KelEditionInfo.h"
#include "app/settings/KelProgramFolder.h"
#include "platform/KelFileIo.h"
#include "platform/KelProfile.h"
#include "platform/KelUserDirs.h"

#include <algorithm>

namespace {

std::string CutText(std::string text)
{
    if (text.size() > KelAppSettings::kMaxText) {
        text.resize(KelAppSettings::kMaxText);
    }
    return text;
}

// For example, key "Memo" has its length under "MemoNum".
std::string CountKey(std::string_view key)
{
    return std::string(key) + "Num";
}

// The stored length of a counted struct: digits only, so that "12abc" or a number too wide for an int
// is no length at all.
std::size_t StoredCount(std::string_view text)
{
    // The empty test is needed because all_of is true for an empty range. A sign or a space also
    // makes the length 0, which ReadIniCountedStruct takes as nothing stored.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    auto n = KelProfile::ParseInt(text);
    return n ? static_cast<std::size_t>(*n) : 0;
}

} // namespace

// The initialisers rely on the order of the members in the class: m_appDir comes before
// m_toolSettingPath, which is built from it, and m_registry before m_recentFiles, which is handed
// it.
KelAppSettings::KelAppSettings(std::string dataDir)
    : m_dataDir(std::move(dataDir)), m_appDir(KelUserDirs::DataDir()),
      m_toolSettingPath(m_appDir + "/ToolSetting.ini"),
      m_recentFiles(m_registry, std::string(kRegistryKey), 4)
{
    KelProgramFolder::LayOut(m_dataDir, m_appDir);
    ResetByScratchKey();
}

KelAppSettings::KelAppSettings(std::string dataDir, std::string programDir)
    : m_dataDir(std::move(dataDir)), m_appDir(programDir.empty() ? KelUserDirs::DataDir() : programDir),
      m_toolSettingPath(m_appDir + "/ToolSetting.ini"),
      m_recentFiles(m_registry, std::string(kRegistryKey), 4)
{
    // A folder named by the caller skips the layout but not the reset below, so a scratch key
    // still replaces edition folders in it.
    if (programDir.empty()) {
        KelProgramFolder::LayOut(m_dataDir, m_appDir);
    }
    ResetByScratchKey();
}

void KelAppSettings::SetEdition(std::int32_t editionCode)
{
    const KelEditionInfo* row = KelFindEdition(editionCode);
    // An unknown code clears both paths, so a second call cannot leave the settings bound to the
    // edition chosen before.
    m_editionDir = row ? m_appDir + "/" + row->code : std::string();
    // No edition folder, no settings file: never a Vosk.ini at the root.
    m_settingsPath = row ? m_editionDir + "/Vosk.ini" : std::string();
}

bool KelAppSettings::ResetByScratchKey()
{
    // The key is deleted before any folder is touched, and a failed deletion ends the reset here.
    if (!m_registry.KeyExists(kScratchKey) || !m_registry.DeleteKeyTree(kScratchKey)) {
        return false;
    }
    // Results are ignored: an edition that the data folder lacks fails in RelayEdition and keeps
    // its folder, while the rest are still replaced.
    for (const char* code : {"AV", "ZN", "EN", "KR", "SC", "PL"}) {
        KelProgramFolder::RelayEdition(m_dataDir, m_appDir, code);
    }
    KelUserDirs::MakeDirs(m_appDir);
    KelFileIo::WriteFileAtomically(m_toolSettingPath, kDefaultToolSetting);
    return true;
}

std::string KelAppSettings::ReadIniString(std::string_view section, std::string_view key,
                                          std::string_view def) const
{
    return CutText(KelProfile::GetString(m_settingsPath, section, key, def));
}

int KelAppSettings::ReadIniInt(std::string_view section, std::string_view key, int def) const
{
    return KelProfile::GetInt(m_settingsPath, section, key, def);
}

bool KelAppSettings::ReadIniStruct(std::string_view section, std::string_view key, void* buffer,
                                   std::size_t size) const
{
    return KelProfile::GetStruct(m_settingsPath, section, key, buffer, size);
}

std::string KelAppSettings::ReadIniCountedStruct(std::string_view section, std::string_view key) const
{
    const KelProfileText text = KelProfile::Read(m_settingsPath);
    std::string stored;
    if (!text.GetValue(section, CountKey(key), stored)) {
        return {};
    }
    const std::size_t count = StoredCount(stored);
    // A struct is stored as two characters per byte and two more at the end, so a count of 5 needs
    // exactly 12 characters. A count that does not fit the stored text gives an empty result.
    if (count == 0 || !text.GetValue(section, key, stored) || stored.size() != count * 2 + 2) {
        return {};
    }
    // The whole struct is checked before the text is cut to what a reader may hold.
    auto bytes = KelProfile::DecodeStruct(stored);
    if (!bytes) {
        return {};
    }
    // The text ends at the first zero byte, or at the end of the struct when there is none.
    auto zero = std::find(bytes->begin(), bytes->end(), std::uint8_t{0});
    return CutText(std::string(bytes->begin(), zero));
}

void KelAppSettings::WriteIniString(std::string_view section, std::string_view key, const std::string& value)
{
    KelProfile::WriteString(m_settingsPath, section, key, value);
}

void KelAppSettings::WriteIniText(std::string_view section, std::string_view key, const char* text)
{
    if (!text) {
        KelProfile::DeleteKey(m_settingsPath, section, key);
        return;
    }
    KelProfile::WriteString(m_settingsPath, section, key, text);
}

void KelAppSettings::WriteIniInt(std::string_view section, std::string_view key, int value)
{
    KelProfile::WriteInt(m_settingsPath, section, key, value);
}

void KelAppSettings::WriteIniStruct(std::string_view section, std::string_view key, const void* buffer,
                                    std::size_t size)
{
    KelProfile::WriteStruct(m_settingsPath, section, key, buffer, size);
}

void KelAppSettings::WriteIniCountedStruct(std::string_view section, std::string_view key,
                                           const std::string& text)
{
    // Count and bytes in one rewrite, so a reader never sees one without the other.
    KelProfile::Edit(m_settingsPath, [&](KelProfileText& file) {
        // An empty text stores the count 0, which ReadIniCountedStruct gives back as an empty
        // text.
        file.SetValue(section, CountKey(key), std::to_string(text.size()));
        file.SetValue(section, key, KelProfile::EncodeStruct(text.data(), text.size()));
        return true;
    });
}

std::string KelAppSettings::FolderOr(std::string_view key) const
{
    // The empty default makes a missing key look like an empty folder, so both lead to the
    // desktop. When no desktop folder is known either, the stored text is returned as it is, even
    // if it names nothing.
    std::string stored = ReadIniString("Setting", key, "");
    if (!stored.empty() && FileExists(stored)) {
        return stored;
    }
    std::string desktop = KelUserDirs::DesktopDir();
    return desktop.empty() ? stored : desktop;
}

std::string KelAppSettings::GetLastFolder() const
{
    return FolderOr("file path");
}

void KelAppSettings::SetLastFolder(const std::string& folder)
{
    WriteIniString("Setting", "file path", folder);
}

std::string KelAppSettings::GetQuorFolder() const
{
    return FolderOr("quor path");
}

void KelAppSettings::SetQuorFolder(const std::string& folder)
{
    WriteIniString("Setting", "quor path", folder);
}
