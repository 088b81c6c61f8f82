/*
 * Loads a whole file into a string and turns each way of failing into a message number.
 */
#include "sound/KelImportFile.h"

#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>

std::uint32_t KelReadImportFile(const std::string& path, std::string& bytes)
{
    std::error_code error;
    std::ifstream in(path, std::ios::binary);
    // Some platforms open a directory as a stream, so the path must also name a regular file.
    if (!std::filesystem::is_regular_file(path, error) || !in) {
        return 25012;
    }
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        return 25014;
    }
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return 25028;
    } catch (const std::length_error&) {
        return 25028;
    }
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // An empty file passes, with 0 bytes read of 0.
    return static_cast<std::size_t>(in.gcount()) == bytes.size() ? 0 : 25014;
}
