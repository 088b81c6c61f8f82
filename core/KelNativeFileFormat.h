#pragma once
// The native *.kel file of a data root. The file names every record of the document, so it is written
// and read by the top assembly, which knows them all; it registers itself at start and the root's own
// Write, Read and GetArchiveSize forward to it.

#include <cstdint>

class KelArchive;
class KelDataRoot;

class KelNativeFileFormat {
public:
    virtual ~KelNativeFileFormat() = default;
    virtual void Write(const KelDataRoot& root, KelArchive& archive, bool ver2) const = 0;
    // Exactly the bytes Write writes in that variant.
    virtual std::uint32_t GetSize(const KelDataRoot& root, bool ver2) const = 0;
    // Reads a whole file into an emptied root and finishes the load.
    virtual void Read(KelDataRoot& root, KelArchive& archive) const = 0;
};
