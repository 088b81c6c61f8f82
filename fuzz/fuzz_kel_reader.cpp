// fuzz-libs: vosk_core_document
// The *.kel reader on any bytes, once as the program reads without a board and once driving one (only
// then is the AAC record read): it loads, or refuses with a message and leaves the root empty. What it
// loaded writes exactly the size it announces and reads back.
#include "FuzzDocumentSetup.h"
#include "FuzzSavedDocument.h"

#include "core/KelDataRoot.h"
#include "core/KelDocumentEnvironment.h"
#include "core/document/KelDocumentFile.h"

#include <cstdlib>

namespace {

class BoardEnvironment : public KelDocumentEnvironment {
public:
    int GetPlayMode() const override { return 1; }
    int QueryDeviceType() const override { return 23; }
};

void LoadAndWriteBack(KelDocumentEnvironment* environment, const std::uint8_t* data, std::size_t size)
{
    KelDataRoot root(environment);
    if (!KelLoadDocumentBytes(root, data, size)) {
        if (root.GetTrackCount() != 0 || !root.GetTimeMarks().empty()) {
            std::abort();
        }
        return;
    }
    for (bool ver2 : {false, true}) {
        FuzzCheckSavedDocumentLoads(root, ver2, environment);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDocumentSetup setup;
    static BoardEnvironment board;
    LoadAndWriteBack(nullptr, data, size);
    LoadAndWriteBack(&board, data, size);
    return 0;
}
