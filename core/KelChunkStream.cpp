/*
 * Keeps the size word in step with the body, and cuts a pattern out by building the shortened
 * chunk aside, assigning it back and then refreshing that word.
 */
#include "core/KelChunkStream.h"

#include <cstring>
#include <new>
#include <vector>

int KelChunkStream::UpdateSize()
{
    const auto bodySize = static_cast<std::uint32_t>(GetBodySize());
    Seek(0, 4);
    PutU32BE(bodySize);
    Seek(2, 0);
    return GetSize();
}

bool KelChunkStream::RemoveSequence(const void* pattern, int size)
{
    Rewind();
    // Tested before the null check, so an empty pattern succeeds even with a null pointer.
    if (size == 0)
        return true;
    if (size < 0 || pattern == nullptr)
        return false;
    if (GetSize() <= kHeaderSize)
        return true;

    const std::uint8_t* data = GetData();
    const int total = GetSize();
    try {
        std::vector<std::uint8_t> out;
        out.reserve(static_cast<std::size_t>(total));
        out.insert(out.end(), data, data + kHeaderSize);
        int at = kHeaderSize;
        while (at < total) {
            // The length test keeps memcmp inside the data. Matches do not overlap: removing AA
            // from AAA leaves one A.
            if (size <= total - at && std::memcmp(data + at, pattern, static_cast<std::size_t>(size)) == 0) {
                at += size;
                continue;
            }
            out.push_back(data[at]);
            ++at;
        }
        Assign(out.data(), static_cast<int>(out.size()));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (int) {
        return false;
    }
    UpdateSize();
    return true;
}
