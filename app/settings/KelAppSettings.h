#pragma once
// The settings half of the application object, without a display: the program folder (the per-user
// copy of the installed data folder), the edition folder chosen at start, the registry key and the
// settings functions every other module uses to read and write Vosk.ini of that edition. The
// application object derives from it, so its settings functions are the application's own.

#include "platform/KelRegistry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class KelAppSettings {
public:
    static constexpr std::string_view kRegistryKey = "Software\\KORVEN\\VOSK";
    static constexpr std::string_view kScratchKey = "Software\\KORVEN\\VOSK\\TempSet";
    // What the scratch-key reset writes to ToolSetting.ini, byte for byte.
    static constexpr std::string_view kDefaultToolSetting = "[Setting]\r\nPlayMode=0\r\n";
    // The longest text the string readers give back.
    static constexpr std::size_t kMaxText = 1022;

    // dataDir is the installed read-only data folder. Lays out what the per-user program folder lacks,
    // then runs the scratch-key reset before anything reads a setting.
    explicit KelAppSettings(std::string dataDir);
    // A program folder named by the caller (tests prepare one): used as it is, nothing is laid out. An
    // empty name means the per-user copy, as above.
    KelAppSettings(std::string dataDir, std::string programDir);
    KelAppSettings(const KelAppSettings&) = delete;
    KelAppSettings& operator=(const KelAppSettings&) = delete;
    virtual ~KelAppSettings() = default;

    // Binds the settings functions to Vosk.ini in the folder of the edition; an edition code outside the
    // table leaves the edition folder empty and every setting at its default.
    void SetEdition(std::int32_t editionCode);

    std::string GetAppDir() const { return m_appDir; }
    std::string GetEditionDir() const { return m_editionDir; }
    std::string GetToolSettingPath() const { return m_toolSettingPath; }
    std::string GetDataDir() const { return m_dataDir; }

    // Vosk.ini of the chosen edition. Missing files or keys give the default; failed writes are ignored.
    std::string ReadIniString(std::string_view section, std::string_view key, std::string_view def) const;
    int ReadIniInt(std::string_view section, std::string_view key, int def) const;
    bool ReadIniStruct(std::string_view section, std::string_view key, void* buffer, std::size_t size) const;
    // Free text kept byte for byte: its length under key + "Num", its bytes as a struct under key.
    std::string ReadIniCountedStruct(std::string_view section, std::string_view key) const;
    void WriteIniString(std::string_view section, std::string_view key, const std::string& value);
    // A null text deletes the key, as the profile functions do.
    void WriteIniText(std::string_view section, std::string_view key, const char* text);
    void WriteIniInt(std::string_view section, std::string_view key, int value);
    void WriteIniStruct(std::string_view section, std::string_view key, const void* buffer, std::size_t size);
    void WriteIniCountedStruct(std::string_view section, std::string_view key, const std::string& text);

    // Starting folders of the file dialogs and of the content-file dialogs; the desktop when the stored
    // folder is empty or gone.
    std::string GetLastFolder() const;
    void SetLastFolder(const std::string& folder);
    std::string GetQuorFolder() const;
    void SetQuorFolder(const std::string& folder);

    KelRegistry& GetRegistry() { return m_registry; }
    KelRecentFileList& GetRecentFileList() { return m_recentFiles; }

    // The reset the scratch key asks for: gone afterwards, the edition folders laid out afresh from the
    // data folder (the user's terminals, styles and settings are discarded) and ToolSetting.ini back to
    // its default. True when it ran. Nothing happens while the key cannot be deleted, so that a key that
    // stays cannot discard the user's folders at every start.
    bool ResetByScratchKey();

private:
    std::string FolderOr(std::string_view key) const;

    std::string m_dataDir;
    std::string m_appDir;
    std::string m_toolSettingPath;
    std::string m_editionDir;
    std::string m_settingsPath;
    KelRegistry m_registry;
    KelRecentFileList m_recentFiles;
};
