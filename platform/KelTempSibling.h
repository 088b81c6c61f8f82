#pragma once
// The temporary file that a replacing write goes through, beside the file it replaces: "name.~PID-N".
// Its writer holds an flock on it for as long as that name exists, so a file of that name that nobody
// has locked was left by a writer that died before its rename, and may be removed.

#include <string>
#include <string_view>
#include <sys/types.h>

namespace KelTempSibling {

// An open temporary file, locked by this process; fd < 0 when none could be made.
struct Handle {
    int fd = -1;
    std::string path;
};

// The folder that holds `path` and its temporary files ("." for a bare name).
std::string FolderOf(const std::string& path);

// Creates a new temporary file beside `path` with the given permission bits (less the umask).
Handle Create(const std::string& path, mode_t mode);

// True when `name` (a bare file name) has the form of a temporary file of the file named `base`.
bool IsTempNameOf(std::string_view name, std::string_view base);

// Removes the temporary files of `path` whose writers are gone; answers how many it removed.
int RemoveStale(const std::string& path);

} // namespace KelTempSibling
