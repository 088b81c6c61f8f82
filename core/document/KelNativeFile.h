#pragma once
// The native *.kel file of a data root, as the root's registered format.

#include "core/KelNativeFileFormat.h"

class KelLoadReport;

class KelNativeFile : public KelNativeFileFormat {
public:
    void Write(const KelDataRoot& root, KelArchive& archive, bool ver2) const override;
    std::uint32_t GetSize(const KelDataRoot& root, bool ver2) const override;
    void Read(KelDataRoot& root, KelArchive& archive) const override;

private:
    void ReadRecords(KelDataRoot& root, KelArchive& archive) const;
    void ReadTrackRecord(KelDataRoot& root, KelArchive& archive) const;
    void ReadAacRecord(KelDataRoot& root, KelArchive& archive, std::uint32_t size) const;
    // Everything after the last record: fonts, views and the accessor's checks, whose messages go into
    // the load report.
    void FinishLoad(KelDataRoot& root, KelLoadReport& report, std::uint32_t playInfoVersion,
                    bool originRead) const;
};
