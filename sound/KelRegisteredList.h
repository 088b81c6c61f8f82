#pragma once
// The archive layout every registered-data list of the document shares ("CWAV", "CAAC", "CXVE"): the
// tag, one item (id 0) whose size covers the rest, the entry count, then per entry its slot index, its
// size and its own tagged record. Items of other ids are skipped by their size.

#include "core/KelTaggedRecord.h"

#include <cstdint>
#include <functional>
#include <string>

// Writes the tag, the item header and the entry count; `entryBytes` is the sum over the entries of
// (entry size + 8).
void KelWriteRegisteredListHeader(KelArchive& archive, const char (&tag)[5], std::uint32_t entryCount,
                                  std::uint32_t entryBytes);

constexpr std::uint32_t KelRegisteredListSize(std::uint32_t entryBytes)
{
    return kKelRecordHeaderSize + kKelItemHeaderSize + 4 + entryBytes;
}

// Reads the record: for each entry `readEntry` gets the slot index and the entry's announced size with
// the archive at the entry's record, and must read it. The entry may not reach past its item.
void KelReadRegisteredList(KelArchive& archive, const char (&tag)[5],
                           const std::function<void(std::uint32_t slot, std::uint32_t size)>& readEntry);

// The name item of a registered-data record: its length, then its characters.
std::string KelReadRecordName(KelRecordReader& reader);
// Writes the name item `id` in that form.
void KelWriteRecordName(KelArchive& archive, std::uint32_t id, const std::string& name);
