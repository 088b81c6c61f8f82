#pragma once
// A document a target has changed must save exactly the size it announces and load again: anything else
// is a fault the fuzzer reports.

#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/document/KelDocumentFile.h"

#include <cstdlib>

inline void FuzzCheckSavedDocumentLoads(const KelDataRoot& root, bool ver2 = false,
                                        KelDocumentEnvironment* environment = nullptr)
{
    KelArchive out;
    root.WriteFile(out, ver2);
    if (out.GetBytes().size() != root.GetFileSize(ver2)) {
        std::abort();
    }
    KelDataRoot again(environment);
    if (!KelLoadDocumentBytes(again, out.GetBytes().data(), out.GetBytes().size())) {
        std::abort();
    }
}
