// fuzz-libs: vosk_core_document
// Block clipboard data on any bytes, through the block checks and both block pastes at a time into the
// graphics track of a new document. What the pastes took in leaves a document that writes exactly the
// size it announces and reads back.
#include "FuzzDocumentSetup.h"
#include "FuzzGraphicsBlock.h"
#include "FuzzPasteChecks.h"
#include "FuzzSavedDocument.h"

#include "core/KelDataRoot.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"

#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDocumentSetup setup;
    KelDataRoot root;
    KelGraphicsBlock* block = FuzzNewGraphicsBlock(root);
    auto* track = static_cast<KelGraphicsTrack*>(block->GetTrack());
    const std::span<const std::uint8_t> bytes(data, size);

    KelGraphicsEventOperator paste(*track, nullptr);
    FuzzRunPasteCheck([&] { paste.CanPasteBlocks(bytes); });
    FuzzRunPasteCheck([&] { paste.CheckPasteBlockObjectLimit(bytes); });
    std::vector<KelBlock*> pasted;
    paste.PasteBlocks(bytes, 4000, &pasted);
    paste.PasteBlocksAt(bytes, 2096000);
    FuzzCheckSavedDocumentLoads(root);
    return 0;
}
