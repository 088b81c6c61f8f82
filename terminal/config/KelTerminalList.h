#pragma once
// The terminal files of an edition's "conf" folder as the terminal list shows them: one entry per
// readable *.cfg file (the extension in any case; paths compared exactly, so two files that differ only
// in case are two terminals), the current entry, the five sort orders, and the rewrite of a terminal's
// file through a temporary file renamed into place, which keeps the old file when it fails.

#include "terminal/config/KelDisplayConfig.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

struct KelTerminalListEntry {
    std::string path;
    KelDisplayConfig config;
    std::int32_t row = -1; // set whenever the rows are laid out again
};

// 0 name ascending, 1 name descending, 2 file time oldest first, 3 newest first, 4 no order of its own.
inline constexpr int kKelTerminalSortNone = 4;
// A stored order brought into 0 to 4.
int KelClampTerminalSortOrder(long stored);
// The order a header click steps to: 4 wraps to 0.
int KelNextTerminalSortOrder(int order);
// <0, 0, >0 for two terminals (name, file) under an order: names without regard to case, file times
// (a file whose time cannot be read compares equal), and 4 keeps every pair equal.
int KelCompareTerminalRows(const std::string& nameA, const std::string& pathA, const std::string& nameB,
                           const std::string& pathB, int order);

// Whether a file name ends in ".cfg", in any case.
bool KelIsTerminalFileName(const std::string& name);
// The "conf" folder of the edition folder.
std::string KelTerminalFolderOf(const std::string& editionDir);
// Makes the folder when it is missing; false when it cannot be made.
bool KelEnsureTerminalFolder(const std::string& folder);

// The file's last-write time; false for an empty path or a file that cannot be opened for reading.
bool KelTerminalFileWriteTime(const std::string& path, std::time_t& out);
// Reads the file into a new configuration (with messages); true when that fails or when the file's
// configuration differs from `config`.
bool KelIsTerminalFileDifferent(const std::string& path, const KelDisplayConfig& config);
// Writes one configuration record over the file through a temporary file and a rename. False with the
// reason in `error` (at most 255 characters); the old file is then untouched.
bool KelWriteTerminalFile(const std::string& path, const KelDisplayConfig& config, std::string& error);
// Reads one file with messages: a wrong tag shows 25010. False when it cannot be read.
bool KelReadTerminalFile(const std::string& path, KelDisplayConfig& config);

class KelTerminalList {
public:
    explicit KelTerminalList(std::string folder) : m_folder(std::move(folder)) {}

    const std::string& Folder() const { return m_folder; }
    // Every readable *.cfg file into a new entry, in file-name order; false (no entries, none current)
    // when the folder cannot be scanned.
    bool Reload();
    // Re-reads every *.cfg file into the entry of its path, or a new one at the end; a file that cannot
    // be read loses its entry; entries whose file is gone stay.
    void Rescan();

    const std::vector<std::unique_ptr<KelTerminalListEntry>>& Entries() const { return m_entries; }
    KelTerminalListEntry* Find(const std::string& path) const;
    KelTerminalListEntry* Current() const { return m_current; }
    void SetCurrent(KelTerminalListEntry* entry) { m_current = entry; }
    // Makes the entry of that path current; false when there is none.
    bool SelectByPath(const std::string& path);

    // The entries in row order for the sort order: by name ascending first, then by the order (ties keep
    // their place); each entry's row is set. The current entry stays only when `keepPath` is among them.
    std::vector<KelTerminalListEntry*> LayOut(int order, const std::string& keepPath);

private:
    std::vector<std::string> ScanPaths(bool& ok) const;

    std::string m_folder;
    std::vector<std::unique_ptr<KelTerminalListEntry>> m_entries;
    KelTerminalListEntry* m_current = nullptr;
};

// "Set to contents information": 0 when a document whose largest registered images measure `width` and
// `height` (`anyImage` false without one) may take the configuration, else the message that refuses it
// (25027: an image is larger than the new maximum image size).
std::uint32_t KelCheckTerminalImages(const KelDisplayConfig& config, bool anyImage, std::int32_t width,
                                     std::int32_t height);
