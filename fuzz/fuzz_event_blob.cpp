// fuzz-libs: vosk_core_document
// Event clipboard data on any bytes, through the checks a view makes before it offers a paste, then the
// two event pastes and the colour paste into a block of a document with registered images. What the
// pastes took in leaves a document that writes exactly the size it announces and reads back.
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
    for (int number : {0, 1, 5}) {
        track->ReserveObjectNumber(number);
    }
    const std::span<const std::uint8_t> bytes(data, size);

    KelGraphicsEventOperator paste(*track, nullptr);
    FuzzRunPasteCheck([&] { paste.CanPasteEvents(*block, bytes); });
    FuzzRunPasteCheck([&] { paste.CheckPasteObjectLimit(*block, bytes); });
    std::vector<KelEvent*> inserted;
    paste.PasteEvents(*block, bytes, &inserted);
    paste.PasteEventsToBlock(*block, bytes);
    std::vector<KelEvent*> targets(block->GetEvents().begin(), block->GetEvents().end());
    if (!targets.empty()) {
        paste.PasteAttributes(targets, bytes);
    }
    FuzzCheckSavedDocumentLoads(root);
    return 0;
}
