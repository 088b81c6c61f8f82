/*
 * Finds, reads, sorts and writes the terminal files of one folder. Reload and Rescan share the
 * same scan and the same reader, but Reload rebuilds the entries while Rescan updates them in
 * place by path. Entries are held through unique_ptr, so pointers from Find, LayOut and Current
 * survive additions and sorting, but not the removal of their entry or a Reload. LayOut sorts a
 * separate vector of rows and leaves the stored order alone.
 */
#include "terminal/config/KelTerminalList.h"

#include "core/KelArchive.h"
#include "core/KelLoadReport.h"
#include "resources/strings/KelMessages.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string UpperName(const std::string& name)
{
    std::string out = name;
    for (char& c : out) {
        // The cast matters: toupper is undefined for a negative char, which bytes above 0x7F can
        // be.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace

int KelCompareTerminalRows(const std::string& nameA, const std::string& pathA, const std::string& nameB,
                           const std::string& pathB, int order)
{
    switch (order) {
    case 0:
    case 1: {
        const int c = UpperName(nameA).compare(UpperName(nameB));
        return order == 0 ? c : -c;
    }
    case 2:
    case 3: {
        std::time_t ta = 0, tb = 0;
        // Equal or unreadable times give 0, which leaves the pair to the name order LayOut set up
        // before. Otherwise the older file is the lesser one, and order 3 flips the sign.
        if (!KelTerminalFileWriteTime(pathA, ta) || !KelTerminalFileWriteTime(pathB, tb) || ta == tb) {
            return 0;
        }
        const int c = ta < tb ? -1 : 1;
        return order == 2 ? c : -c;
    }
    default:
        return 0;
    }
}

int KelClampTerminalSortOrder(long stored)
{
    // Clamped while still a long, so a value too big for int cannot wrap into the range: 7 becomes
    // 4 and -1 becomes 0.
    return static_cast<int>(std::clamp<long>(stored, 0, kKelTerminalSortNone));
}

int KelNextTerminalSortOrder(int order)
{
    return order >= kKelTerminalSortNone ? 0 : order + 1;
}

bool KelIsTerminalFileName(const std::string& name)
{
    // More than four characters are required, so a bare ".cfg" is refused while "a.Cfg" passes;
    // the test also keeps size() - 4 from going below zero.
    return name.size() > 4 && UpperName(name.substr(name.size() - 4)) == ".CFG";
}

std::string KelTerminalFolderOf(const std::string& editionDir)
{
    return (fs::path(editionDir) / "conf").string();
}

bool KelEnsureTerminalFolder(const std::string& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The answer comes from this check, since create_directories also returns false for a folder
    // that already exists. A plain file of that name yields false.
    return fs::is_directory(folder, ec);
}

bool KelTerminalFileWriteTime(const std::string& path, std::time_t& out)
{
    // Opening the file tests that it can be read, which stat alone does not tell. On failure `out`
    // keeps its value.
    if (path.empty() || !std::ifstream(path, std::ios::binary).is_open()) {
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    out = info.st_mtime;
    return true;
}

// On false, `config` may hold the items read before the failure, so callers pass a fresh object
// and drop it. Each file with a load error brings up its own message box.
bool KelReadTerminalFile(const std::string& path, KelDisplayConfig& config)
{
    try {
        KelArchive archive = KelArchive::LoadFile(path);
        return config.Read(archive, true);
    } catch (const KelLoadError& e) {
        KelMessageBoxId(e.GetMessageId(), KelMsgIcon::Error);
    } catch (const std::exception&) {
        // A file that cannot be opened or is cut short has no message of its own.
    }
    return false;
}

bool KelIsTerminalFileDifferent(const std::string& path, const KelDisplayConfig& config)
{
    KelDisplayConfig onDisk;
    // The read comes first, so a partly filled configuration is never compared.
    return !KelReadTerminalFile(path, onDisk) || onDisk.IsDifferent(config);
}

bool KelWriteTerminalFile(const std::string& path, const KelDisplayConfig& config, std::string& error)
{
    try {
        KelArchive archive;
        config.Write(archive);
        archive.SaveFile(path);
        return true;
    } catch (const std::exception& e) {
        error = std::string(e.what()).substr(0, 255);
        return false;
    }
}

std::vector<std::string> KelTerminalList::ScanPaths(bool& ok) const
{
    std::vector<std::string> paths;
    std::error_code ec;
    fs::directory_iterator it(m_folder, ec);
    // Only a failure to open the folder clears `ok`; an empty folder is a success with no paths.
    ok = !ec;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (KelIsTerminalFileName(name) && it->is_regular_file(ec)) {
            paths.push_back(it->path().string());
        }
    }
    // Directory iteration has no guaranteed order; sorting makes the entry order repeatable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool KelTerminalList::Reload()
{
    m_entries.clear();
    // The entry it pointed to has just been destroyed.
    m_current = nullptr;
    bool ok = false;
    const std::vector<std::string> paths = ScanPaths(ok);
    if (!ok) {
        return false;
    }
    for (const std::string& path : paths) {
        auto entry = std::make_unique<KelTerminalListEntry>();
        entry->path = path;
        if (KelReadTerminalFile(path, entry->config)) {
            m_entries.push_back(std::move(entry));
        }
    }
    return true;
}

void KelTerminalList::Rescan()
{
    bool ok = false;
    // `ok` is not looked at: a folder that cannot be opened gives no paths, so the entries stay as
    // they are.
    for (const std::string& path : ScanPaths(ok)) {
        KelDisplayConfig config;
        const bool read = KelReadTerminalFile(path, config);
        KelTerminalListEntry* entry = Find(path);
        if (read && entry != nullptr) {
            // Assigned into the existing entry, so the current entry and rows already handed out
            // stay valid.
            entry->config = config;
        } else if (read) {
            auto added = std::make_unique<KelTerminalListEntry>();
            added->path = path;
            added->config = config;
            m_entries.push_back(std::move(added));
        } else if (entry != nullptr) {
            // Must precede the erase, which destroys the entry and would leave the current pointer
            // dangling.
            if (m_current == entry) {
                m_current = nullptr;
            }
            std::erase_if(m_entries, [entry](const auto& e) { return e.get() == entry; });
        }
    }
}

KelTerminalListEntry* KelTerminalList::Find(const std::string& path) const
{
    for (const auto& e : m_entries) {
        if (e->path == path) {
            return e.get();
        }
    }
    return nullptr;
}

// When no entry has the path, the current one stays as it was.
bool KelTerminalList::SelectByPath(const std::string& path)
{
    KelTerminalListEntry* entry = Find(path);
    if (entry == nullptr) {
        return false;
    }
    m_current = entry;
    return true;
}

std::vector<KelTerminalListEntry*> KelTerminalList::LayOut(int order, const std::string& keepPath)
{
    std::vector<KelTerminalListEntry*> rows;
    for (const auto& e : m_entries) {
        rows.push_back(e.get());
    }
    const auto by = [](int o) {
        return [o](const KelTerminalListEntry* a, const KelTerminalListEntry* b) {
            return KelCompareTerminalRows(a->config.GetName(), a->path, b->config.GetName(), b->path, o) < 0;
        };
    };
    // Both sorts are stable, so this one decides ties of the next: under order 2, two files with
    // the same time stay in name order, and order 4 leaves the name order unchanged.
    std::stable_sort(rows.begin(), rows.end(), by(0));
    std::stable_sort(rows.begin(), rows.end(), by(order));
    m_current = nullptr;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i]->row = static_cast<std::int32_t>(i);
        if (!keepPath.empty() && rows[i]->path == keepPath) {
            m_current = rows[i];
        }
    }
    return rows;
}

std::uint32_t KelCheckTerminalImages(const KelDisplayConfig& config, bool anyImage, std::int32_t width,
                                     std::int32_t height)
{
    const KelDisplayConfig::Size limit = config.GetMaxImageSize();
    // Either side alone is enough to refuse: with a limit of 240 by 320, an image of 240 by 320
    // passes and 240 by 321 gives 25027.
    return anyImage && (limit.width < width || limit.height < height) ? 25027 : 0;
}
