/*
 * Makes a uniquely named folder on construction and deletes the whole tree on destruction, so the
 * object must outlive every use of its paths. The static helpers work on any path and do not
 * depend on an instance.
 */
#pragma once
// A fresh folder under the system temporary folder, removed with everything in it at the end of the test.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class KelTempDir {
public:
    KelTempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vosk-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the real name is in pattern only after this call.
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("no temporary folder");
        }
        m_path = pattern;
    }
    // A copy would remove the same folder a second time, perhaps while the other is in use.
    KelTempDir(const KelTempDir&) = delete;
    KelTempDir& operator=(const KelTempDir&) = delete;
    ~KelTempDir()
    {
        std::error_code ec;
        // Tests may leave read-only folders behind; make them removable first.
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            // Changing permissions follows a link and could alter a target outside the folder. A
            // folder gets its rights here before the increment tries to enter it.
            if (!it->is_symlink(ec)) {
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
            }
        }
        std::filesystem::remove_all(m_path, ec);
    }

    const std::string& Path() const { return m_path; }
    std::string operator/(std::string_view name) const { return m_path + "/" + std::string(name); }

    static void WriteBytes(const std::string& path, std::string_view bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Replaces what an existing file held.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string ReadBytes(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The names in a folder, sorted: what a write left behind beside its file.
    static std::vector<std::string> Names(const std::string& folder)
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(folder, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            names.push_back(it->path().filename().string());
        }
        // The file system lists names in no set order, so sorting makes them comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};
