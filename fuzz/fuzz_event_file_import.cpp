// fuzz-libs: vosk_core_document
// An event file of any bytes imported into a block of a new document's graphics track. Whatever the
// import took in leaves a document that writes exactly the size it announces and reads back, and an
// object number is in use only for an object the track holds.
#include "FuzzDocumentSetup.h"
#include "FuzzGraphicsBlock.h"
#include "FuzzSavedDocument.h"

#include "core/KelDataRoot.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEventEditor.h"
#include "graphics/KelGraphicsTrack.h"

#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDocumentSetup setup;
    KelDataRoot root;
    KelGraphicsBlock* block = FuzzNewGraphicsBlock(root);
    auto* track = static_cast<KelGraphicsTrack*>(block->GetTrack());

    KelGraphicsEventEditor(block).ImportEvtData(nullptr, std::span<const std::uint8_t>(data, size));
    for (int number = 0; number < 256; ++number) {
        if (track->IsObjectNumberUsed(number) && !track->FindImage(number) && !track->FindBitmap(number)) {
            std::abort();
        }
    }
    root.Undo();

    FuzzCheckSavedDocumentLoads(root);
    return 0;
}
