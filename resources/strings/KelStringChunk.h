#pragma once
// One subsystem's rows of the string table. Rows are in ascending id order within a chunk; ja may be
// null where no Japanese text exists yet.

#include <cstddef>
#include <cstdint>

struct KelStringRow {
    std::uint32_t id;
    const char* en;
    const char* ja;
};

struct KelStringChunk {
    const KelStringRow* rows;
    std::size_t count;
};

template <std::size_t N>
constexpr KelStringChunk KelMakeStringChunk(const KelStringRow (&rows)[N])
{
    return {rows, N};
}
