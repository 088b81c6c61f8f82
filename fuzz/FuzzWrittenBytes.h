#pragma once
// A record's bytes as it writes them; a record that writes another size than it announces is a fault.

#include "core/KelArchive.h"

#include <cstdlib>
#include <vector>

template <class Record> std::vector<std::uint8_t> FuzzWrittenBytes(const Record& record)
{
    KelArchive out;
    record.Write(out);
    if (out.GetBytes().size() != record.GetArchiveSize()) {
        std::abort();
    }
    return out.GetBytes();
}
