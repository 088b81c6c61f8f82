/*
 * Lays out the user's program folder from the installed data folder and replaces single edition
 * folders in it. An edition folder is first copied under a temporary name beside its target, made
 * writable and given conf/, and takes its real name by a rename as the last step. LayOut skips
 * names that exist already, while RelayEdition removes the old folder once the new copy is
 * complete. File-system errors come back as false and not as exceptions from the error_code calls.
 */
#include "app/settings/KelProgramFolder.h"

#include "app/settings/KelEditionInfo.h"
#include "platform/KelFileIo.h"
#include "platform/KelUserDirs.h"

#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The walk stops before the terminator row, so its empty code never makes an empty name an
// edition.
bool IsEditionCode(std::string_view name)
{
    for (const KelEditionInfo& row : KelEditionRows()) {
        if (name == row.code) {
            return true;
        }
    }
    return false;
}

// Installed data is often read-only; the user's copy must be writable by its owner.
void MakeOwnerWritable(const fs::path& root)
{
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_write | fs::perms::owner_read, fs::perm_options::add, ec);
    if (!fs::is_directory(fs::symlink_status(root, ec))) {
        return;
    }
    // A folder also needs the execute bit, or its entries could not be reached by the walk below.
    fs::permissions(root, fs::perms::owner_exec, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Setting permissions follows links, so a link here would change a file outside the copy.
        if (it->is_symlink(ec)) {
            continue;
        }
        fs::perms add = fs::perms::owner_write | fs::perms::owner_read;
        if (it->is_directory(ec)) {
            add |= fs::perms::owner_exec;
        }
        fs::permissions(it->path(), add, fs::perm_options::add, ec);
    }
}

// For target "EN" and process 4711 this gives ".EN.~4711" in the same folder, which keeps the
// later rename within one directory.
std::string TempSibling(const fs::path& target)
{
    return (target.parent_path() / ("." + target.filename().string() + ".~" + std::to_string(::getpid())))
        .string();
}

// Removes a folder tree without following links: a link is removed as a link.
void RemoveTree(const fs::path& path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
}

// A copy of the data folder's edition folder under a temporary name beside the target, with its conf/.
bool CopyEditionTo(const fs::path& source, const fs::path& temp)
{
    std::error_code ec;
    // A leftover of the same name would get in the way of the copy.
    RemoveTree(temp);
    fs::copy(source, temp, fs::copy_options::recursive, ec);
    if (ec) {
        RemoveTree(temp);
        return false;
    }
    // Must come before conf/ is made: a folder copied from read-only data would refuse the new
    // entry.
    MakeOwnerWritable(temp);
    fs::create_directories(temp / "conf", ec);
    // The folder itself is tested because create_directories also returns false when conf/ was
    // there already.
    if (!fs::is_directory(temp / "conf", ec)) {
        RemoveTree(temp);
        return false;
    }
    return true;
}

bool CopyFileTo(const fs::path& source, const fs::path& target)
{
    std::string bytes;
    if (!KelFileIo::ReadFile(source.string(), bytes)) {
        return false;
    }
    return KelFileIo::WriteFileAtomically(target.string(), bytes);
}

} // namespace

namespace KelProgramFolder {

bool LayOut(const std::string& dataDir, const std::string& appDir)
{
    std::error_code ec;
    if (dataDir.empty() || appDir.empty() || !fs::is_directory(dataDir, ec) ||
        !KelUserDirs::MakeDirs(appDir)) {
        return false;
    }
    // When both paths name the same folder there is nothing to copy.
    if (fs::equivalent(dataDir, appDir, ec)) {
        return true;
    }
    std::error_code listing;
    fs::directory_iterator it(dataDir, listing);
    bool ok = !listing;
    for (; !listing && it != fs::directory_iterator(); it.increment(listing)) {
        const std::string name = it->path().filename().string();
        const fs::path target = fs::path(appDir) / name;
        const bool edition = IsEditionCode(name) && it->is_directory(ec);
        // Looks at the entry itself without following it, so even a dangling link counts as
        // present and is left alone.
        if (fs::exists(fs::symlink_status(target, ec))) {
            if (edition && fs::is_directory(target, ec)) {
                fs::create_directories(target / "conf", ec);
            }
            continue;
        }
        if (edition) {
            const std::string temp = TempSibling(target);
            bool copied = CopyEditionTo(it->path(), temp);
            if (copied) {
                fs::rename(temp, target, ec);
                copied = !ec;
            }
            if (!copied) {
                RemoveTree(temp);
            }
            ok = copied && ok;
        } else if (it->is_regular_file(ec)) {
            // The copy stands before "&& ok" so that it still runs after an earlier piece has
            // failed. Folders that are no edition are passed over without counting as a failure.
            ok = CopyFileTo(it->path(), target) && ok;
        }
    }
    return ok && !listing;
}

bool RelayEdition(const std::string& dataDir, const std::string& appDir, std::string_view code)
{
    if (!IsEditionCode(code) || appDir.empty() || !KelUserDirs::MakeDirs(appDir)) {
        return false;
    }
    std::error_code ec;
    const fs::path source = fs::path(dataDir) / std::string(code);
    const fs::path target = fs::path(appDir) / std::string(code);
    if (!fs::is_directory(source, ec)) {
        return false;
    }
    const std::string temp = TempSibling(target);
    if (!CopyEditionTo(source, temp)) {
        return false;
    }
    // The old folder must go first, because a folder cannot be renamed onto one that has entries.
    RemoveTree(target);
    fs::rename(temp, target, ec);
    if (ec) {
        RemoveTree(temp);
        return false;
    }
    return true;
}

} // namespace KelProgramFolder

// stat follows links, so a link whose target is gone counts as missing.
bool FileExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}
