#pragma once
// The program's registry key, kept in registry.ini in the per-user config folder: every key is a section
// named by its full path ("Software\KORVEN\VOSK\Recent File List"), its values are the section's keys.
// A key exists when its section exists or when one of its subkeys does. Paths compare without regard
// to ASCII case, as registry paths do.

#include <string>
#include <string_view>
#include <vector>

class KelRegistry {
public:
    // The file of the per-user config folder.
    KelRegistry();
    explicit KelRegistry(std::string filePath);

    const std::string& FilePath() const { return m_path; }

    bool KeyExists(std::string_view key) const;
    // Creates the key (and so its parents) when it is missing.
    bool CreateKey(std::string_view key);
    // Deletes the key with every subkey, each child before its parent; true when the key is gone after.
    bool DeleteKeyTree(std::string_view key);
    // Direct subkey names of the key.
    std::vector<std::string> SubkeyNames(std::string_view key) const;

    std::string GetString(std::string_view key, std::string_view name, std::string_view defaultValue) const;
    int GetInt(std::string_view key, std::string_view name, int defaultValue) const;
    // Writing a value creates its key.
    bool SetString(std::string_view key, std::string_view name, std::string_view value);
    bool SetInt(std::string_view key, std::string_view name, int value);
    bool DeleteValue(std::string_view key, std::string_view name);

private:
    bool PrepareFolder() const;

    std::string m_path;
};

// The framework's list of recently used files, kept under the program's key in the subkey
// "Recent File List" as "File1" to "FileN", newest first.
class KelRecentFileList {
public:
    KelRecentFileList(KelRegistry& registry, std::string programKey, std::size_t size = 4);

    void ReadList();
    // Rewrites the subkey with the entries that are set.
    bool WriteList() const;

    // Puts the path first; an entry already in the list moves up instead of appearing twice.
    void Add(const std::string& path);
    void Remove(std::size_t index);

    std::size_t Size() const { return m_names.size(); }
    // Empty when the slot is unused.
    const std::string& At(std::size_t index) const { return m_names.at(index); }

private:
    std::string SubkeyPath() const;

    KelRegistry& m_registry;
    std::string m_programKey;
    std::vector<std::string> m_names;
};
