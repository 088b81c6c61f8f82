/*
 * Merges the chunks into one id-sorted vector on first use; lookup, the existence test and the
 * duplicate search all read that vector. The language is a separate atomic, read on each load that
 * names no language, so a switch affects later loads without rebuilding the rows. Formatting loads
 * its pattern the same way.
 */
#include "resources/strings/KelStrings.h"
#include "resources/strings/KelStringChunk.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

// Every subsystem's chunk, listed from the file names at configure time.
#include "KelStringChunkList.inc"

namespace {

std::atomic<KelLanguage> g_language{KelLanguage::English};

const std::vector<KelStringRow>& SortedRows()
{
    static const std::vector<KelStringRow> rows = [] {
        std::vector<KelStringRow> all;
        for (const KelStringChunk* chunk : kChunks) {
            all.insert(all.end(), chunk->rows, chunk->rows + chunk->count);
        }
        // Stability matters for repeated ids: they keep the order of kChunks, and the lower-bound
        // search then returns the first, so the earlier chunk wins.
        std::stable_sort(all.begin(), all.end(),
                         [](const KelStringRow& a, const KelStringRow& b) { return a.id < b.id; });
        return all;
    }();
    return rows;
}

const KelStringRow* FindRow(std::uint32_t id)
{
    const auto& rows = SortedRows();
    auto it = std::lower_bound(rows.begin(), rows.end(), id,
                               [](const KelStringRow& row, std::uint32_t key) { return row.id < key; });
    return (it != rows.end() && it->id == id) ? &*it : nullptr;
}

} // namespace

void KelInstallStringLanguage(KelLanguage language)
{
    g_language = language;
}

KelLanguage KelGetStringLanguage()
{
    return g_language;
}

const char* KelLoadString(std::uint32_t id, KelLanguage language)
{
    const KelStringRow* row = FindRow(id);
    if (!row) {
        return "";
    }
    if (language == KelLanguage::Japanese && row->ja) {
        return row->ja;
    }
    return row->en ? row->en : "";
}

const char* KelLoadString(std::uint32_t id)
{
    return KelLoadString(id, g_language);
}

bool KelHasString(std::uint32_t id)
{
    return FindRow(id) != nullptr;
}

std::vector<std::uint32_t> KelDuplicateStringIds()
{
    std::vector<std::uint32_t> dups;
    const auto& rows = SortedRows();
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // Sorting makes equal ids neighbours; the check on the last entry reports an id held by
        // three rows once, not twice.
        if (rows[i].id == rows[i - 1].id && (dups.empty() || dups.back() != rows[i].id)) {
            dups.push_back(rows[i].id);
        }
    }
    return dups;
}

std::string KelFormatString(std::uint32_t id, ...)
{
    const char* format = KelLoadString(id);
    va_list args;
    va_start(args, id);
    va_list copy;
    // The measuring pass consumes its argument list, so it runs on a copy. For five bytes of text
    // the buffer grows to 6 for the terminator, then shrinks to 5; a zero or negative length
    // leaves the result empty.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (needed > 0) {
        out.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<std::size_t>(needed));
    }
    va_end(args);
    return out;
}
