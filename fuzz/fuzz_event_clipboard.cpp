// fuzz-libs: vosk_core_document
// Event clipboard data on any bytes, dropped into a block of a new document's graphics track as a paste
// does it, with a time for every event. What the drop took in leaves a document that writes exactly the
// size it announces and reads back.
#include "FuzzDocumentSetup.h"
#include "FuzzGraphicsBlock.h"
#include "FuzzSavedDocument.h"

#include "core/KelDataRoot.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"

#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDocumentSetup setup;
    KelDataRoot root;
    KelGraphicsBlock* block = FuzzNewGraphicsBlock(root);
    auto* track = static_cast<KelGraphicsTrack*>(block->GetTrack());

    std::vector<std::uint32_t> times;
    for (std::uint32_t i = 0; i < 16; ++i) {
        times.push_back(i * 250);
    }
    std::vector<KelEvent*> inserted;
    KelGraphicsEventOperator(*track, nullptr)
        .DropEvents(times, block, nullptr, std::span<const std::uint8_t>(data, size), &inserted);

    FuzzCheckSavedDocumentLoads(root);
    return 0;
}
