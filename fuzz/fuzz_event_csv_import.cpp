// fuzz-libs: vosk_core_document
// An event CSV file on any bytes, split into its logical lines and imported both ways: into a chosen
// block and as new blocks of the graphics track of a new document (no side folder, no dialogs). What the
// import took in leaves a document that writes exactly the size it announces and reads back.
#include "FuzzDocumentSetup.h"
#include "FuzzGraphicsBlock.h"
#include "FuzzSavedDocument.h"

#include "core/KelDataRoot.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"

#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDocumentSetup setup;
    KelDataRoot root;
    KelGraphicsBlock* block = FuzzNewGraphicsBlock(root);
    auto* track = static_cast<KelGraphicsTrack*>(block->GetTrack());
    const std::vector<std::string> lines =
        KelGraphicsEventOperator::ReadCsvLines(std::string_view(reinterpret_cast<const char*>(data), size));
    KelGraphicsEventOperator csv(*track, nullptr);
    csv.ImportCsvLines(nullptr, lines, "/nonexistent/fuzz.csv", block);
    csv.ImportCsvLines(nullptr, lines, "/nonexistent/fuzz.csv", nullptr);
    FuzzCheckSavedDocumentLoads(root);
    return 0;
}
