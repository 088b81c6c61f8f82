#pragma once
// The contents information as the native file stores it ("CTSI", 35 items). The "Ver.2" variant leaves
// the imported file's name out.

#include <cstdint>

class KelArchive;
class KelContentsInfo;

std::uint32_t KelGetContentsInfoRecordSize(const KelContentsInfo& info, bool ver2);
void KelWriteContentsInfoRecord(KelArchive& archive, const KelContentsInfo& info, bool ver2);
// Reads into the record with the normalisation of the current edition; true when the record carried
// any part of the origin designation. The index permutation of its "AS" field goes to the archive's load
// report, for the caller to apply.
bool KelReadContentsInfoRecord(KelArchive& archive, KelContentsInfo& info);
