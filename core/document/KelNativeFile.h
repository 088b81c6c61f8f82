#pragma once
// The native *.kel file of a data root, as the root's registered format.

#include "core/KelNativeFileFormat.h"

class KelNativeFile : public KelNativeFileFormat {
public:
    void Write(const KelDataRoot& root, KelArchive& archive, bool ver2) const override;
    std::uint32_t GetSize(const KelDataRoot& root, bool ver2) const override;
    void Read(KelDataRoot& root, KelArchive& archive) const override;

private:
    void ReadRecords(KelDataRoot& root, KelArchive& archive) const;
    void ReadTrackRecord(KelDataRoot& root, KelArchive& archive) const;
    void ReadAacRecord(KelDataRoot& root, KelArchive& archive, std::uint32_t size) const;
    // Everything after the last record: fonts, views, the settings of the origin guide lines and the
    // accessor's checks, with their messages.
    void FinishLoad(KelDataRoot& root, std::uint32_t playInfoVersion, bool originRead) const;
};
